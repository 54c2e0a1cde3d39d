# Installation in the Debian layout for games, and the .deb package:
#   cmake --install build --prefix P     P/games/karvo, P/bin/karvo (a link),
#                                        the same for karvo-eval and
#                                        karvo-perft,
#                                        P/share/man/man6/karvo.6 (and a
#                                        page for each tool naming it),
#                                        P/share/doc/karvo/{karvo.ini,README.md},
#                                        P/share/games/plugins/xboard/karvo.eng
#   (cd build && cpack -G DEB)           the same under /usr
set(KARVO_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

# The engine and the two tools a user runs; the others make the book and
# the tuned weights from the source tree.
set(karvo_programs karvo karvo-eval karvo-perft)
install(TARGETS ${karvo_programs} RUNTIME DESTINATION games)
# Debian puts games in /usr/games, which not every PATH holds (root's does
# not): the links in bin make them commands everywhere.
foreach(program ${karvo_programs})
  file(CREATE_LINK ../games/${program}
       ${CMAKE_CURRENT_BINARY_DIR}/${program}-link SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${program}-link DESTINATION bin
          RENAME ${program})
endforeach()
install(FILES ${KARVO_PACKAGING_DIR}/karvo.6 ${KARVO_PACKAGING_DIR}/karvo-eval.6
              ${KARVO_PACKAGING_DIR}/karvo-perft.6
        DESTINATION share/man/man6)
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
    "chess engine for xboard, UCI interfaces and the console")
set(CPACK_PACKAGE_DESCRIPTION "Karvo plays chess with graphical interfaces \
and tools through the xboard engine protocol or UCI, or with a person at a \
terminal, in English, Spanish or German. It has an alpha-beta search with \
quiescence, a transposition table and a compiled-in opening book, and plays \
endings perfectly with the Syzygy tablebases (through the Fathom library) \
where the user has them. karvo-eval prints the static evaluation of a \
position and karvo-perft counts its legal move tree.")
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
