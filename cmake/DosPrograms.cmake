# DOS programs assembled with nasm at build time: the system's own helpers,
# which run inside the DOS emulator, and the tests' DOS programs.
find_program(KIROVEX_NASM nasm)
if(NOT KIROVEX_NASM)
  message(FATAL_ERROR "nasm assembles the DOS helpers: scripts/install-dependencies run installs it "
                      "(Debian package nasm)")
endif()

# Where the tests' own DOS programs are assembled to (tests/dos_programs).
set(KIROVEX_DOS_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/dos_programs)

# Assembles the flat binary (a .COM, or an .EXE whose MZ header the source
# writes itself) OUTPUT from SOURCE; the source's folder is on the include path.
function(kirovex_assemble_dos_program output source)
  get_filename_component(folder ${source} DIRECTORY)
  file(GLOB includes ${folder}/*.inc)
  add_custom_command(OUTPUT ${output}
    COMMAND ${KIROVEX_NASM} -f bin -w+all -w+error -I ${folder}/ -o ${output} ${source}
    DEPENDS ${source} ${includes}
    COMMENT "Assembling ${source}"
    VERBATIM)
endfunction()

# A C++ source that defines the bytes of BINARY as SYMBOL and SYMBOL##Size.
function(kirovex_embed_bytes cpp binary symbol header)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DBINARY=${binary} -DCPP=${cpp} -DSYMBOL=${symbol} -DHEADER=${header}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${binary} ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    COMMENT "Embedding ${binary}"
    VERBATIM)
endfunction()
