# Installs the build into a fresh prefix and checks the tree: the command and
# its manual page, nothing else, and a command that runs.
#   cmake -D BUILD_DIR=... -D PREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected bin/srclist share/man/man1/srclist.1)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

file(READ "${PREFIX}/share/man/man1/srclist.1" page)
if(NOT page MATCHES "\n\\.TH SRCLIST 1 ")
    message(FATAL_ERROR "share/man/man1/srclist.1 is not the srclist manual page")
endif()

# Through a file: execute_process would turn the CR LF into LF.
execute_process(COMMAND "${PREFIX}/bin/srclist" RESULT_VARIABLE status OUTPUT_FILE "${PREFIX}.out")
file(READ "${PREFIX}.out" out HEX)
file(REMOVE "${PREFIX}.out")
string(HEX "Usage: srclist FILE [-Tn] [-Ln]\r\n" usage)
if(NOT status EQUAL 1 OR NOT out STREQUAL usage)
    message(FATAL_ERROR "installed srclist: status ${status}, output in hex ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
