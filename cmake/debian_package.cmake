# The Debian package: `cpack -G DEB` in a build folder configured for /usr (the release preset).
set(CPACK_PACKAGE_NAME parleon)
set(CPACK_PACKAGE_VENDOR "The Parleon developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "types a list of chat messages into the focused window")
set(CPACK_PACKAGE_DESCRIPTION
    "Parleon keeps a list of chat messages and types them, one per interval and each
followed by Enter, into whichever window has the keyboard focus, such as the
chat of an online game. F12, pressed in any window, starts and stops it.
The messages can be sent top to bottom, bottom to top, at random or only the
selected one, and the list is kept in one text file.")
set(CPACK_PACKAGE_CONTACT "The Parleon developers <parleon@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what the installed executable links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_GENERATOR DEB)
include(CPack)
