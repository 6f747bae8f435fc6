cmake_minimum_required(VERSION 3.20)
# Fails when a file of the console engine (ENGINE_DIR) includes anything but
# another file of the engine or a header of the C++ standard library.
set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono climits cmath
  compare concepts cstddef cstdint cstdio cstdlib cstring cwchar deque exception functional
  initializer_list iterator limits memory new numeric optional ranges ratio span string string_view
  tuple type_traits utility variant vector)
file(GLOB files ${ENGINE_DIR}/*.h ${ENGINE_DIR}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header IN_LIST standard_headers)
        list(APPEND faults "${file}: <${header}> is not a standard C++ header")
      endif()
    elseif(line MATCHES "\"platform/engine/([^\"/]+)\"")
      if(NOT EXISTS ${ENGINE_DIR}/${CMAKE_MATCH_1})
        list(APPEND faults "${file}: \"platform/engine/${CMAKE_MATCH_1}\" does not exist")
      endif()
    else()
      list(APPEND faults "${file}: ${line} is outside the engine")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "The console engine must stay pure:\n${message}")
endif()
