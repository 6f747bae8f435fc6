# The parts of the build that differ for the Windows console program.
add_subdirectory(disk/windows disk-build)
if(BUILD_TESTING)
  add_subdirectory(tests/windows)
endif()

# The zip: `cpack` in the build folder writes kirovex-<version>-win64.zip,
# one folder with kirovex.exe, the two documents and the six programs, a
# README.txt and the LICENSE, those two with Windows line ends for Notepad.
# The menu runs in the folder that it is started in, as from Explorer.
install(FILES disk/cat.doc disk/DISK.DOC DESTINATION .)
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
