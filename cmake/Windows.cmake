# The parts of the build that differ for the Windows console program.
add_subdirectory(disk/windows disk-build)
if(BUILD_TESTING)
  add_subdirectory(tests/windows)
endif()
