# The parts of the build that differ for the Windows console program.
if(BUILD_TESTING)
  add_subdirectory(tests/windows)
endif()
