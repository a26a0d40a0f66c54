# Installs the build into a fresh prefix and checks the tree: the command,
# its gzipped manual page and the licence, and a command that runs.
#   cmake -D BUILD_DIR=... -D PREFIX=... [-D RUN_ON_TARGET=...] -P check_install.cmake
# RUN_ON_TARGET starts the installed command in a build for another
# processor (through its emulator).

# cmake --install, stripped as the README does it.
function(install_into prefix)
    file(REMOVE_RECURSE "${prefix}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --strip
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "cmake --install failed: ${failed}")
    endif()
endfunction()

function(expect_tree prefix)
    file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
    list(SORT installed)
    if(NOT installed STREQUAL ARGN)
        message(FATAL_ERROR "installed: ${installed}\nexpected: ${ARGN}")
    endif()
endfunction()

# The text of a gzipped file.
function(read_gzipped file variable)
    execute_process(COMMAND gzip -dc "${file}" RESULT_VARIABLE failed OUTPUT_VARIABLE text)
    if(failed)
        message(FATAL_ERROR "${file} is not gzipped")
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(expect_match file text pattern)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} does not match ${pattern}:\n${text}")
    endif()
endfunction()

install_into("${PREFIX}")
expect_tree("${PREFIX}" bin/srclist share/doc/srclist/LICENSE share/man/man1/srclist.1.gz)
read_gzipped("${PREFIX}/share/man/man1/srclist.1.gz" page)
expect_match(srclist.1.gz "${page}" "\n\\.TH SRCLIST 1 ")
file(READ "${PREFIX}/share/doc/srclist/LICENSE" licence)
expect_match(LICENSE "${licence}" "^MIT License\n\nCopyright \\(c\\) [0-9]+ the srclist authors\n")

# Through a file: execute_process would turn the CR LF into LF.
execute_process(COMMAND ${RUN_ON_TARGET} "${PREFIX}/bin/srclist" RESULT_VARIABLE status OUTPUT_FILE "${PREFIX}.out")
file(READ "${PREFIX}.out" out HEX)
file(REMOVE "${PREFIX}.out")
string(HEX "Usage: srclist FILE [-Tn] [-Ln]\r\n" usage)
if(NOT status EQUAL 1 OR NOT out STREQUAL usage)
    message(FATAL_ERROR "installed srclist: status ${status}, output in hex ${out}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
