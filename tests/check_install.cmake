# Installs the build into fresh prefixes and checks the trees: a plain
# install (the command, its gzipped manual page and the licence) with a
# command that runs, and the component "debian" that the package adds (the
# copyright file in Debian's format, the changelog, lintian's overrides).
#   cmake -D BUILD_DIR=... -D PREFIX=... -D DEB_VERSION=... [-D RUN_ON_TARGET=...] -P check_install.cmake
# RUN_ON_TARGET starts the installed command in a build for another
# processor (through its emulator).

# install(PREFIX [COMPONENT]): cmake --install, stripped as the README does it.
function(install_into prefix)
    file(REMOVE_RECURSE "${prefix}")
    set(component "")
    if(ARGC GREATER 1)
        set(component --component "${ARGV1}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --strip ${component}
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "cmake --install ${component} failed: ${failed}")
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

# The package's own files: the copyright file holds the licence's notice,
# and the changelog names the package's version.
install_into("${PREFIX}" debian)
expect_tree("${PREFIX}" share/doc/srclist/changelog.Debian.gz share/doc/srclist/copyright
            share/lintian/overrides/srclist)
file(READ "${PREFIX}/share/doc/srclist/copyright" copyright)
expect_match(copyright "${copyright}"
             "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
expect_match(copyright "${copyright}" "\nCopyright: [0-9]+ the srclist authors\nLicense: Expat\n")
string(REGEX MATCH "Permission is hereby granted[^\n]*" notice "${licence}")
string(FIND "${copyright}" "\nLicense: Expat\n ${notice}\n" at)
if(at LESS 0)
    message(FATAL_ERROR "copyright lacks the licence's notice:\n${copyright}")
endif()
read_gzipped("${PREFIX}/share/doc/srclist/changelog.Debian.gz" changelog)
string(REPLACE "." "\\." version "${DEB_VERSION}")
expect_match(changelog.Debian.gz "${changelog}" "^srclist \\(${version}\\) unstable; urgency=medium\n")
file(REMOVE_RECURSE "${PREFIX}")
