# Read by cpack. Without dpkg-shlibdeps CPack would quietly build a package
# that declares no dependencies at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KIROVEX_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KIROVEX_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps, of the Debian package dpkg-dev, is needed to find the package's dependencies")
  endif()
endif()
