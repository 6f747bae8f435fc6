# The Debian package: `cpack -G DEB` in the build directory writes
# kirovex_<version>_<architecture>.deb there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kirovex)
set(CPACK_PACKAGE_VENDOR "Kiro*Vex")
set(CPACK_PACKAGE_CONTACT "Kiro*Vex developers <kirovex@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kiro*Vex program menu for 80 x 25 colour terminals")
set(CPACK_PACKAGE_DESCRIPTION "The front end of a software distribution disk: a full-screen menu on an
80 x 25 colour text screen that runs the disk's six programs, shows or prints
its two documents and shows its registration and support notices, as a DOS
program does. Printing goes through lp. A demo disk is
installed in /usr/lib/kirovex/disk.")
# The package puts its files where the build says they are (the help text
# names the disk's folder): a Debian package needs a build under /usr, as the
# package preset and the tests' build are.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A menu that runs a disk's programs: no game of its own.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) finds the packages of the shared libraries that
# the programs link, with the versions that the build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)

include(CPack)
