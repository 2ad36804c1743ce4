# The page-text cache's file names the rules its texts were read by: a digest of the sources that
# read a page's text (core/site/ and core/text/) and of the HTML parser's version, so that a program
# that reads pages otherwise never takes a text from a cache an earlier one wrote. Run as a script
# at build time:
#   cmake -DSOURCE_ROOT=<project> -DOUTPUT=<header> "-DPARSER=gumbo <version>"
#         "-DSOURCES=<file>|<file>|..." -P SourceDigest.cmake
# (core/CMakeLists.txt lists the sources, and makes the header depend on them.)
# The header is rewritten only when the digest changes.
string(REPLACE "|" ";" sources "${SOURCES}")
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
