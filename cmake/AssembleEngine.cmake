# Joins the engine's sources into the engine template, run by the build (page/CMakeLists.txt):
#   cmake -DSOURCES=<page/engine> -DOUTPUT=<.../system/engine.txt> [-DEXTRA=<page/engine/fulltext>]
#         [-DCOMPACT=ON] -P AssembleEngine.cmake
# parts.txt names the files in order. The first (the header for style-sheet authors and the
# globals the page calls) stays outside the closure; the others go inside it, in order, the
# last one starting the page. Nothing is reprinted: each file's bytes are copied as they are,
# so the marker line that the build finds keeps its exact text. With EXTRA, the parts named by
# EXTRA/parts.txt go in before the last part of SOURCES.
# COMPACT leaves out, inside the closure, the lines that hold only a "//" comment and the blanks
# that indent lines: the full-text engine is loaded by every visitor of a site, and they are a
# third of its bytes gzipped. The sources hold no string or template that spans lines, so such
# a line is always a comment and such blanks are never text; a part with a block comment or a
# line continued by a backslash stops the build rather than be compacted wrong. The header keeps
# its comments: they are what style-sheet authors read.

# The files that `folder`/parts.txt names, with their folder, into `out`.
function(read_parts folder out)
    file(STRINGS "${folder}/parts.txt" lines)
    set(parts "")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
            list(APPEND parts "${folder}/${line}")
        endif()
    endforeach()
    set(${out} "${parts}" PARENT_SCOPE)
endfunction()

read_parts("${SOURCES}" parts)
list(POP_FRONT parts header)
if(DEFINED EXTRA)
    read_parts("${EXTRA}" extra_parts)
    list(POP_BACK parts last)
    list(APPEND parts ${extra_parts} "${last}")
endif()

file(READ "${header}" text)
string(APPEND text "\n(function () {\n")
foreach(part IN LISTS parts)
    file(READ "${part}" body)
    set(body "\n${body}")
    if(COMPACT)
        if(body MATCHES "/\\*|\\\\\n")
            message(FATAL_ERROR "${part}: a block comment or a line continued with \"\\\" "
                "cannot be compacted line by line")
        endif()
        string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" body "${body}")
        string(REGEX REPLACE "\n[ \t]+" "\n" body "${body}")
    endif()
    string(APPEND text "${body}")
endforeach()
string(APPEND text "})();\n")

# Written only when it changes, so that a build without engine changes rebuilds nothing.
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
