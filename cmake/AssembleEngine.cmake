# Joins the engine's sources into the engine template, run by the build (page/CMakeLists.txt):
#   cmake -DSOURCES=<page/engine> -DOUTPUT=<.../system/engine.txt> -P AssembleEngine.cmake
# parts.txt names the files in order. The first (the header for style-sheet authors and the
# globals the page calls) stays outside the closure; the others go inside it, in order, the
# last one starting the page. Nothing is reprinted: each file's bytes are copied as they are,
# so the marker line that the build finds keeps its exact text.

file(STRINGS "${SOURCES}/parts.txt" lines)
set(parts "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
        list(APPEND parts "${line}")
    endif()
endforeach()
list(POP_FRONT parts header)

file(READ "${SOURCES}/${header}" text)
string(APPEND text "\n(function () {\n")
foreach(part IN LISTS parts)
    file(READ "${SOURCES}/${part}" body)
    string(APPEND text "\n${body}")
endforeach()
string(APPEND text "})();\n")

# Written only when it changes, so that a build without engine changes rebuilds nothing.
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
