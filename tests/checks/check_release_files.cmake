# The files that name a release agree with the build: debian/changelog, NEWS
# and the manual page give the project's version, and debian/copyright
# carries the licence's text word for word.
#   cmake -D SOURCE_DIR=... -D VERSION=... -P check_release_files.cmake

function(expect_first_match file pattern)
    file(READ "${SOURCE_DIR}/${file}" text)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file} does not name version ${VERSION} where expected (${pattern})")
    endif()
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
expect_first_match(debian/changelog "^srclist \\(${version}\\) ")
expect_first_match(NEWS "^srclist ${version} ")
expect_first_match(man/srclist.1 "\n\\.TH SRCLIST 1 [-0-9]+ \"srclist ${version}\"")

# Debian's copyright format: the licence indented by one space, a blank
# line as a lone full stop.
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(REGEX REPLACE "^.*Copyright \\(c\\) ([^\n]*)\n\n" "" notice "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n$" "" notice "${notice}")
string(REPLACE "\n\n" "\n.\n" notice "${notice}")
string(REPLACE "\n" "\n " notice " ${notice}")
file(READ "${SOURCE_DIR}/debian/copyright" copyright)
if(NOT copyright MATCHES "\nCopyright: ${holder}\nLicense: Expat\n")
    message(FATAL_ERROR "debian/copyright does not name the holder of LICENSE, ${holder}")
endif()
string(FIND "${copyright}" "\nLicense: Expat\n${notice}\n" at)
if(at LESS 0)
    message(FATAL_ERROR "debian/copyright does not carry the text of LICENSE:\n${notice}")
endif()
