# The flags that Debian builds its packages with, from dpkg-buildflags with
# every hardening feature (PIE, relro, bind-now, fortify, the stack
# protector), so that the package is built the Debian way and every build
# runs what the package ships; not for Windows, whose toolchain is its own.
# The build type keeps its own -O and -g, and a Debug build, which does not
# optimise, no fortify (glibc would warn).
find_program(KIROVEX_DPKG_BUILDFLAGS dpkg-buildflags)
if(KIROVEX_DPKG_BUILDFLAGS)
  set(found ON)
else()
  set(found OFF)
endif()
option(KIROVEX_DEBIAN_BUILD_FLAGS "Build with the flags of dpkg-buildflags, hardening=+all" ${found})
if(WIN32 OR NOT KIROVEX_DEBIAN_BUILD_FLAGS OR KIROVEX_SANITIZE OR KIROVEX_FUZZ)
  return()
endif()
if(NOT KIROVEX_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "KIROVEX_DEBIAN_BUILD_FLAGS needs dpkg-buildflags, of the Debian package dpkg-dev")
endif()

function(kirovex_debian_flags kind result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KIROVEX_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

kirovex_debian_flags(CPPFLAGS preprocessor)
kirovex_debian_flags(CXXFLAGS compiler)
kirovex_debian_flags(LDFLAGS linker)
foreach(flag IN LISTS preprocessor compiler)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  elseif(NOT flag MATCHES "^-(O.*|g)$")
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${linker})
string(JOIN " " flags ${preprocessor} ${compiler} ${linker})
message(STATUS "Debian build flags: ${flags}")
