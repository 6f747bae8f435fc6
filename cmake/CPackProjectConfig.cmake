# Read by cpack. Without dpkg-shlibdeps CPack would quietly build a package
# that declares no dependencies at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KIROVEX_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KIROVEX_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps, of the Debian package dpkg-dev, is needed to find the package's dependencies")
  endif()
  # Debian packages install under /usr, never /usr/local.
  if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "a Debian package is built from a build under /usr, not ${CPACK_PACKAGING_INSTALL_PREFIX}: "
                        "cmake --preset package && cmake --build --preset package, then cpack -G DEB in build-package")
  endif()
endif()
