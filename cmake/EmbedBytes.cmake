# cmake -DBINARY=... -DCPP=... -DSYMBOL=... -DHEADER=... -P EmbedBytes.cmake:
# writes a C++ source with the file's bytes as an array.
file(READ ${BINARY} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n  " bytes "${bytes}")
file(WRITE ${CPP}.new "// Written by cmake/EmbedBytes.cmake from ${BINARY}.
#include \"${HEADER}\"

extern const unsigned char ${SYMBOL}[] = {
  ${bytes}
};
extern const std::size_t ${SYMBOL}Size = ${size};
")
file(COPY_FILE ${CPP}.new ${CPP} ONLY_IF_DIFFERENT)
file(REMOVE ${CPP}.new)
