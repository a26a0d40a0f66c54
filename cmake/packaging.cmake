# Installing srclist like any other Unix command, and the Debian package.
include(GNUInstallDirs)

install(TARGETS srclist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/srclist.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(SRCLIST_MAINTAINER "srclist developers <srclist@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME srclist)
set(CPACK_PACKAGE_VENDOR "srclist developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
