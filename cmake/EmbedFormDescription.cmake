# cmake -DINPUT=<file> -DOUTPUT=<source> -DSOURCE_NAME=<name> -DSYMBOL=<symbol> -P EmbedFormDescription.cmake
#
# Writes a C++ source that defines <symbol> as an EmbeddedFormDescription of the file. Every byte goes
# out as a hexadecimal character constant, so no quote, backslash, trigraph or encoding in the text
# can change its meaning.

# Turns hex digits into a brace-enclosed list of char constants, 16 to a line, NUL-terminated.
function(hex_to_char_array hex result)
  string(LENGTH "${hex}" length)
  set(lines "")
  foreach(offset RANGE 0 ${length} 32)
    string(SUBSTRING "${hex}" ${offset} 32 chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " chunk "${chunk}")
    string(STRIP "${chunk}" chunk)
    if(chunk)
      string(APPEND lines "    ${chunk}\n")
    endif()
  endforeach()
  set(${result} "{\n${lines}    '\\0'}" PARENT_SCOPE)
endfunction()

file(READ "${INPUT}" text_hex HEX)
string(HEX "${SOURCE_NAME}" name_hex)
hex_to_char_array("${text_hex}" text_array)
hex_to_char_array("${name_hex}" name_array)

file(WRITE "${OUTPUT}" "// Made by cmake/EmbedFormDescription.cmake from a form description; edit that file instead.
#include \"kadrix/forms/FormDescription.h\"

namespace {

const char SourceName[] = ${name_array};

const char Text[] = ${text_array};

}  // namespace

extern const forms::EmbeddedFormDescription ${SYMBOL};
const forms::EmbeddedFormDescription ${SYMBOL}{SourceName, Text};
")
