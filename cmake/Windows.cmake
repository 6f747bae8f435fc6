# The parts of the build that differ for the Windows console program.

# The program's resources (windres): its manifest (long paths, UTF-8 for the
# C runtime's narrow texts, Windows 10 and later) and its version, which
# Explorer's Properties show: product, version, licence.
enable_language(RC)
set(manifest ${PROJECT_SOURCE_DIR}/src/platform/windows/kirovex.exe.manifest)
set(version_resource ${PROJECT_SOURCE_DIR}/src/platform/windows/kirovex_version.rc.in)
configure_file(${version_resource} ${CMAKE_BINARY_DIR}/kirovex_version.rc @ONLY)
# 1 is the manifest of a process, 24 the resource type of manifests.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kirovex.rc
     CONTENT "1 24 \"${manifest}\"\n#include \"kirovex_version.rc\"\n")
target_sources(kirovex PRIVATE ${CMAKE_BINARY_DIR}/kirovex.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/kirovex.rc PROPERTIES
  OBJECT_DEPENDS "${manifest};${CMAKE_BINARY_DIR}/kirovex_version.rc")

add_subdirectory(disk/windows disk-build)
# The tests build GoogleTest from Debian's sources with the cross compiler.
if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(tests/windows)
elseif(BUILD_TESTING)
  message(STATUS "Tests: off, no GoogleTest sources in /usr/src/googletest "
                 "(scripts/install-dependencies windows installs them)")
endif()

# The zip: `cpack` in the build folder writes kirovex-<version>-win64.zip,
# one folder with kirovex.exe, the two documents and the six programs, a
# README.txt and the LICENSE, those two with Windows line ends for Notepad.
# The menu runs in the folder that it is started in, as from Explorer.
install(FILES disk/cat.doc disk/windows/DISK.DOC DESTINATION .)
configure_file(packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE DESTINATION .)
get_property(disk_targets DIRECTORY disk/windows PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS disk_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    install(TARGETS ${target} RUNTIME DESTINATION .)
  endif()
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kirovex)
set(CPACK_PACKAGE_VENDOR "Kiro*Vex")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
