# src/ is in layers, each in a folder of its own; a file includes only its
# own layer and those below it. tests/ mirrors it: the tests of a layer
# include what that layer may, and the test support (support/, whose
# headers are included by their names alone, as are those of the private
# CUPS server in printing/); support and the tests of the whole program
# (end_to_end, printing, tools) include any layer, and tools the printing
# servers too.
#   cmake -D SRC=.../src -D TESTS=.../tests -P check_layers.cmake
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
set(below_face listing platform kernels)
set(below_listing kernels)
set(below_kernels)
set(below_platform)
set(layers face listing kernels platform)
set(every_layer ${layers} support)
set(below_tests_face ${below_face} support)
set(below_tests_listing ${below_listing} support)
set(below_tests_kernels ${below_kernels} support)
set(below_tests_platform ${below_platform} support)
set(below_tests_support ${every_layer})
set(below_tests_end_to_end ${every_layer})
set(below_tests_printing ${every_layer})
set(below_tests_tools ${every_layer} printing)
set(test_folders ${layers} support end_to_end printing tools)

set(faults "")
# The files under `root` (its folders named in `folders`), each checked
# against below_<prefix><folder>.
function(check_tree root prefix folders)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.cpp" "${root}/*.hpp")
    foreach(file IN LISTS files)
        string(REGEX MATCH "^[^/]+" folder "${file}")
        if(NOT folder IN_LIST folders OR file STREQUAL folder)
            string(APPEND faults "  ${root}/${file}: in no layer's folder\n")
            continue()
        endif()
        file(STRINGS "${root}/${file}" includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" path "${line}")
            if(path MATCHES "/")
                string(REGEX MATCH "^[^/]+" included "${path}")
            elseif(EXISTS "${root}/${folder}/${path}")
                set(included "${folder}")  # beside it
            elseif(EXISTS "${TESTS}/support/${path}")
                set(included support)
            elseif(EXISTS "${TESTS}/printing/${path}")
                set(included printing)  # the private CUPS server's library
            else()
                set(included "")
            endif()
            if(NOT included STREQUAL folder AND NOT included IN_LIST below_${prefix}${folder})
                string(APPEND faults "  ${root}/${file}: ${line}\n")
            endif()
        endforeach()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

check_tree("${SRC}" "" "${layers}")
check_tree("${TESTS}" "tests_" "${test_folders}")
if(faults)
    message(FATAL_ERROR "includes that run up a layer, or by no layer's path:\n${faults}")
endif()
