# Installation in the Debian layout for games, and the .deb package:
#   cmake --install build --prefix P     P/games/karvo, P/bin/karvo (a link),
#                                        P/share/man/man6/karvo.6,
#                                        P/share/doc/karvo/{karvo.ini,README.md},
#                                        P/share/games/plugins/xboard/karvo.eng
#   (cd build && cpack -G DEB)           the same under /usr
set(KARVO_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(TARGETS karvo RUNTIME DESTINATION games)
# Debian puts games in /usr/games, which not every PATH holds (root's does
# not): the link in bin makes "karvo" a command everywhere.
file(CREATE_LINK ../games/karvo ${CMAKE_CURRENT_BINARY_DIR}/karvo-link SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/karvo-link DESTINATION bin
        RENAME karvo)
install(FILES ${KARVO_PACKAGING_DIR}/karvo.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/karvo.ini
              ${CMAKE_CURRENT_SOURCE_DIR}/README.md
        DESTINATION share/doc/karvo)
# xboard's engine list: every *.eng file of this folder is offered.
install(FILES ${KARVO_PACKAGING_DIR}/karvo.eng
        DESTINATION share/games/plugins/xboard)

set(CPACK_PACKAGE_NAME karvo)
set(CPACK_PACKAGE_VERSION 1.9.1)
set(CPACK_PACKAGE_CONTACT "Karvo developers <karvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "chess engine for xboard and the console")
set(CPACK_PACKAGE_DESCRIPTION "Karvo plays chess through the xboard engine \
protocol or with a person at a terminal, in English, Spanish or German. It \
has an alpha-beta search with quiescence, a transposition table and a \
compiled-in opening book, and plays endings perfectly with the Syzygy \
tablebases (through the Fathom library) where the user has them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard")
find_program(KARVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KARVO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  if(karvo_fathom_library)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libfathom1")
  endif()
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
