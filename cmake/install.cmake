# Installing srclist like any other Unix command: the command, its manual
# page (gzipped, as man reads it anywhere) and the licence. The Debian
# package (debian/) is made from this same install.
include(GNUInstallDirs)

find_program(GZIP gzip REQUIRED)
# gzip -9n: the smallest file, and no name or time stamp in it, so that the
# same page gives the same bytes.
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/srclist.1.gz)
add_custom_command(OUTPUT ${man_page}
                   COMMAND sh -c "\"$0\" -9n -c \"$1\" >\"$2\"" ${GZIP} ${PROJECT_SOURCE_DIR}/man/srclist.1 ${man_page}
                   DEPENDS ${PROJECT_SOURCE_DIR}/man/srclist.1 VERBATIM)
add_custom_target(srclist_man_page ALL DEPENDS ${man_page})

install(TARGETS srclist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
