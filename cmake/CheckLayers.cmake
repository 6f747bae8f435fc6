cmake_minimum_required(VERSION 3.20)
# Fails when a file under SOURCE_DIR (src/) includes what its folder may not:
#   the menu (shell, screens, launcher, docs): the standard library, the faces
#     at the top of platform/, platform/engine/pc_colours.h, the menu's own;
#   platform/dos/: the standard library, the engine, the faces' types;
#   platform/engine/: the standard library and the engine;
#   platform/ (top) and platform/seam/: the standard library, the engine, the
#     DOS rules, the seam and the faces;
#   platform/posix/, platform/windows/: anything below the menu, and the
#     system's own DOS programs that they hand to the emulator
#     (platform/dos_programs/).
# Nothing but the twins names _WIN32, so that nothing above them knows which
# system it runs on; and seam/ is reached only from platform code.
set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono climits clocale
  cmath compare concepts csignal cstddef cstdint cstdio cstdlib cstring ctime cwchar deque exception
  functional initializer_list iterator limits memory new numeric optional ranges ratio span string
  string_view tuple type_traits utility variant vector)
set(faces_types platform/dos_codes.h platform/dos_directory.h platform/short_string.h)
list(JOIN faces_types ", " faces_types_text)

# The row of a file: what it may include, and whether it may name a system.
function(layer_row path out_row)
  if(path MATCHES "^platform/engine/")
    set(row engine)
  elseif(path MATCHES "^platform/dos/")
    set(row dos)
  elseif(path MATCHES "^platform/(posix|windows)/")
    set(row twin)
  elseif(path MATCHES "^platform/")
    set(row platform)
  else()
    set(row menu)
  endif()
  set(${out_row} ${row} PARENT_SCOPE)
endfunction()

# Whether a file of the row may include the quoted header.
function(layer_allows row header out_allowed)
  set(allowed FALSE)
  if(header MATCHES "^platform/engine/[^/]+$")
    if(NOT row STREQUAL menu OR header STREQUAL "platform/engine/pc_colours.h")
      set(allowed TRUE)
    endif()
  elseif(header MATCHES "^platform/dos/[^/]+$")
    if(row MATCHES "^(dos|platform|twin)$")
      set(allowed TRUE)
    endif()
  elseif(header MATCHES "^platform/seam/[^/]+$")
    if(row MATCHES "^(platform|twin)$")
      set(allowed TRUE)
    endif()
  elseif(header MATCHES "^platform/(posix|windows|dos_programs)/[^/]+$")
    if(row STREQUAL twin)
      set(allowed TRUE)
    endif()
  elseif(header MATCHES "^platform/[^/]+$")
    if(row MATCHES "^(menu|platform|twin)$" OR (row STREQUAL dos AND header IN_LIST faces_types))
      set(allowed TRUE)
    endif()
  elseif(header MATCHES "^(shell|screens|launcher|docs)/[^/]+$")
    if(row STREQUAL menu)
      set(allowed TRUE)
    endif()
  endif()
  set(${out_allowed} ${allowed} PARENT_SCOPE)
endfunction()

set(rules_menu "the standard library, the faces, platform/engine/pc_colours.h, the menu's own")
set(rules_dos "the standard library, the engine, the faces' types (${faces_types_text})")
set(rules_engine "the standard library and the engine")
set(rules_platform "the standard library, the engine, the DOS rules, the seam, the faces")
set(rules_twin "anything below the menu")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT files)
set(faults "")
foreach(path IN LISTS files)
  layer_row(${path} row)
  file(STRINGS ${SOURCE_DIR}/${path} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]+)>")
      if(NOT row STREQUAL twin AND NOT CMAKE_MATCH_1 IN_LIST standard_headers)
        list(APPEND faults "src/${path}: <${CMAKE_MATCH_1}> (${row} may include ${rules_${row}})")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      layer_allows(${row} ${CMAKE_MATCH_1} allowed)
      if(NOT allowed)
        list(APPEND faults "src/${path}: \"${CMAKE_MATCH_1}\" (${row} may include ${rules_${row}})")
      endif()
    else()
      list(APPEND faults "src/${path}: ${line} names no header")
    endif()
  endforeach()
  if(NOT row STREQUAL twin)
    file(STRINGS ${SOURCE_DIR}/${path} system_names REGEX "_WIN32")
    if(system_names)
      list(APPEND faults "src/${path}: names _WIN32 (only the twins know the system)")
    endif()
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "A file includes past its layer (cmake/CheckLayers.cmake):\n${message}")
endif()
