# The page-text cache's file names the rules its texts were read by: a digest of the sources that
# read a page's text (core/site/ and core/text/) and of the HTML parser's version, so that a program
# that reads pages otherwise never takes a text from a cache an earlier one wrote. Run as a script
# at build time:
#   cmake -DSOURCE_ROOT=<project> -DOUTPUT=<header> "-DPARSER=gumbo <version>" -P SourceDigest.cmake
# The header is rewritten only when the digest changes.
file(GLOB sources LIST_DIRECTORIES false
    ${SOURCE_ROOT}/core/site/*.cpp ${SOURCE_ROOT}/core/site/*.h
    ${SOURCE_ROOT}/core/text/*.cpp ${SOURCE_ROOT}/core/text/*.h ${SOURCE_ROOT}/core/text/*.inc)
list(SORT sources)
set(all "${PARSER}\n")
foreach(source IN LISTS sources)
    file(SHA256 ${source} digest)
    file(RELATIVE_PATH name ${SOURCE_ROOT} ${source})
    string(APPEND all "${name} ${digest}\n")
endforeach()
string(SHA256 digest "${all}")
set(content "#pragma once\n\n#include <string_view>\n\nnamespace tolvane {\n\n// A digest of the sources that read a page's text (cmake/SourceDigest.cmake).\ninline constexpr std::string_view kPageReadingDigest = \"${digest}\";\n\n}  // namespace tolvane\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} former)
endif()
if(NOT former STREQUAL content)
    file(WRITE ${OUTPUT} "${content}")
endif()
