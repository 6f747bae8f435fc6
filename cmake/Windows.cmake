# The parts of the build that differ for the Windows console program.
add_subdirectory(disk/windows disk-build)
# The tests build GoogleTest from Debian's sources with the cross compiler.
if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(tests/windows)
elseif(BUILD_TESTING)
  message(STATUS "Tests: off, no GoogleTest sources in /usr/src/googletest "
                 "(scripts/install-dependencies windows installs them)")
endif()

# The zip: `cpack` in the build folder writes kirovex-<version>-win64.zip,
# one folder with kirovex.exe, the two documents and the six programs. The
# menu runs in the folder that it is started in, as from Explorer.
install(FILES disk/cat.doc disk/DISK.DOC DESTINATION .)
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
