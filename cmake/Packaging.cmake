# Installation and the Debian package. The installed program is started in its
# data directory, where the text panel finds uvod.txt and M5.txt by their bare
# names, just as in the build directory.
include(GNUInstallDirs)

set(SPORENI_APPSTREAM_ID org.example.sporeni)
set(SPORENI_HOMEPAGE_URL "https://sporeni.example.org/" CACHE STRING "The program's home page, named by the AppStream metainfo")
set(SPORENI_SCREENSHOT_URL "${SPORENI_HOMEPAGE_URL}screenshot.png" CACHE STRING
    "Where the AppStream metainfo says the screenshot (docs/screenshot.png) is published")

install(TARGETS sporeni RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/uvod.txt ${CMAKE_CURRENT_BINARY_DIR}/M5.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/sporeni)
if(UNIX AND NOT APPLE)
  # The entry's Path= names the data directory under the prefix that is
  # installed to, which may differ from the one configured (cmake --install
  # --prefix, or the package's /usr), so it is filled in when installing.
  # Several installs may run from one build at a time (a package and a test
  # install), so each fills in its own copy.
  install(CODE "
    set(SPORENI_DATA_DIR \"${CMAKE_INSTALL_DATADIR}/sporeni\")
    if(NOT IS_ABSOLUTE \"\${SPORENI_DATA_DIR}\")
      set(SPORENI_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/\${SPORENI_DATA_DIR}\")
    endif()
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(entry \"${CMAKE_CURRENT_BINARY_DIR}/installed/\${destination}/sporeni.desktop\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/res/sporeni.desktop.in\" \"\${entry}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE FILES \"\${entry}\")")
  configure_file(res/sporeni.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${SPORENI_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${SPORENI_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 256)
    install(FILES res/icons/app-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME sporeni.png)
  endforeach()
  install(FILES res/icons/app.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME sporeni.svg)
  install(FILES res/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian wants a compressed changelog beside the copyright, and a manual.
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -n -9 -c ${CMAKE_CURRENT_SOURCE_DIR}/res/changelog > ${changelog}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/changelog)
  set(manual ${CMAKE_CURRENT_BINARY_DIR}/sporeni.1.gz)
  add_custom_command(OUTPUT ${manual}
    COMMAND gzip -n -9 -c ${CMAKE_CURRENT_SOURCE_DIR}/res/sporeni.1 > ${manual}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/sporeni.1)
  add_custom_target(debian_documents ALL DEPENDS ${changelog} ${manual})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sporeni)
set(CPACK_PACKAGE_VENDOR "Sporeni")
set(CPACK_PACKAGE_CONTACT "Sporeni maintainers <sporeni@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "savings calculator with compound interest (Czech)")
set(CPACK_PACKAGE_DESCRIPTION "A small desktop calculator that compounds a deposit at an annual rate,
step by step, in extended precision, shows the target amount and draws the
balance of every step on a growth chart. All its texts are in Czech.")
# Installed to /usr through DESTDIR, so that the prefix the install sees (and
# writes into the desktop entry) is the one on the target machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SPORENI_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND SPORENI_DEB_ARCHITECTURE)
  # dpkg would name its own architecture. The libraries to depend on lie in
  # the sysroot, where dpkg-shlibdeps finds them only when told.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SPORENI_DEB_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# Qt loads its X11 platform plugin at run time, so shlibdeps cannot see it.
# The design face is built in; the credit line asks for Courier New, which
# fontconfig maps to Liberation Mono, whose letters fit its 14-pixel cells.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# On a Wayland desktop (GNOME's default) Qt opens a native window only with
# its Wayland plugin; without it the program still runs through Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The package is written again by dpkg-deb, the same bytes from the same
# commit (SOURCE_DATE_EPOCH set to its time).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/ReproducibleDeb.cmake)
set(CPACK_SPORENI_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
