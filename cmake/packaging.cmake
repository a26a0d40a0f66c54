# Installing srclist like any other Unix command, and the Debian package.
#
# A plain `cmake --install` gives the command, its manual page (gzipped, as
# man reads it anywhere) and the licence. The package has the command and
# the page too, and in place of the licence the files Debian asks for in
# /usr/share/doc/srclist: a machine-readable copyright file, which carries
# the licence's text, and changelog.Debian.gz; and lintian's overrides.
# Those are the component "debian", left out of a plain install.
include(GNUInstallDirs)

set(SRCLIST_MAINTAINER "srclist developers <srclist@example.org>"
    CACHE STRING "The maintainer named in the Debian package")
set(SRCLIST_DEB_RELEASE 1)
set(SRCLIST_DEB_VERSION ${PROJECT_VERSION}-${SRCLIST_DEB_RELEASE})

find_program(GZIP gzip REQUIRED)
# gzip -9n: the smallest file, and no name or time stamp in it, so that the
# same page gives the same bytes.
function(srclist_gzip source target)
    add_custom_command(OUTPUT ${target}
                       COMMAND sh -c "\"$0\" -9n -c \"$1\" >\"$2\"" ${GZIP} ${source} ${target}
                       DEPENDS ${source} VERBATIM)
endfunction()

set(man_page ${CMAKE_CURRENT_BINARY_DIR}/srclist.1.gz)
srclist_gzip(${PROJECT_SOURCE_DIR}/man/srclist.1 ${man_page})

# The copyright file repeats the licence's holder and permission notice,
# each line of the notice indented and each blank line a lone full stop.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(SRCLIST_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\)[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " SRCLIST_LICENCE_TEXT " ${licence}")
set(debian_doc ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${debian_doc}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian_doc}/changelog.Debian @ONLY)
srclist_gzip(${debian_doc}/changelog.Debian ${debian_doc}/changelog.Debian.gz)

add_custom_target(srclist_doc ALL DEPENDS ${man_page} ${debian_doc}/changelog.Debian.gz)

install(TARGETS srclist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME srclist
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME srclist)
set(CPACK_PACKAGE_VENDOR "srclist developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# What goes into the package: everything but the licence file, and the
# Debian files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SRCLIST_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SRCLIST_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The long description, under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "srclist prints a paginated listing of a text file: every page headed by the
file's name in capitals and the page number, tabs turned into spaces, a form
feed between pages and CR LF line ends. The listing goes to the print spooler
through lp, or to a file or device opened on descriptor 4.")
# The libraries it links against, found by dpkg-shlibdeps; lp to print with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)

include(CPack)
