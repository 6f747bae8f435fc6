# The settings that every build of the tree shares, whichever preset made it:
# the language, the build type, the warnings and the sanitizers.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
# Off for a user's or a packager's build, whose compiler may be newer or
# older and warn where ours does not; on in every preset that builds the
# tests, so that no warning comes back. It holds for the tests too.
option(KIROVEX_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(KIROVEX_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Every fault a sanitizer finds, leaks included, fails the program and so the test.
set(kirovex_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
option(KIROVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Fuzzing needs the libraries under test built with coverage as well, so a
# fuzzing build is the program's libraries and the fuzz targets alone.
option(KIROVEX_FUZZ "Build the libFuzzer programs of tests/fuzz alone (clang only)" OFF)
if(KIROVEX_SANITIZE OR KIROVEX_FUZZ)
  add_compile_options(${kirovex_sanitizers})
  add_link_options(-fsanitize=address,undefined)
  # Through AddressSanitizer's instrumentation GCC takes members of the
  # standard library's own std::function (inside std::regex) for
  # uninitialised; the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
if(KIROVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES Clang)
    message(FATAL_ERROR "A fuzzing build needs clang: the fuzz preset names clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
