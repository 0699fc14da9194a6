# What `cmake --install` puts under the prefix, and the Debian package that `cpack -G DEB` builds
# from the same tree. The documents live in the program's resource bundle, so the executable, the
# desktop entry with its file type, the icon and the example scenes are all there is to install.
include(GNUInstallDirs)

install(TARGETS blockwerk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/blockwerk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/blockwerk.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The scene file type, so that file managers open .blockwerk files with the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/blockwerk-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME blockwerk.xml)
# The example scenes, found by the program beside itself (../share/blockwerk/examples).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/blockwerk/examples
        FILES_MATCHING PATTERN "*.blockwerk")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME blockwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Blockwerk developers <blockwerk@example.org>")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# CPack puts the summary on the Description line and indents this text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Choose a tool, press on the base plate and drag to size a cuboid, sphere,
cone, cylinder, torus, text or curve; select objects to recolour, move,
turn and reshape them. Scenes are saved as .blockwerk files, autosaved while
they have changes, and offered back after a crash.")
# dpkg-shlibdeps finds the libraries the executable links. The QML modules and plugins are loaded
# at run time, so nothing can find them but this list: one package per module the documents import.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(BLOCKWERK_QML_RUNTIME_PACKAGES
    qml-module-qtquick2
    qml-module-qtquick-window2
    qml-module-qtquick-controls2
    qml-module-qtquick-templates2
    qml-module-qtquick-layouts
    qml-module-qtquick-shapes
    qml-module-qtqml-models2
    qml-module-qt3d
    qml-module-qtquick-scene3d
    qml-module-qtquick-dialogs
    qml-module-qt-labs-settings
    qml-module-qtquick-controls
    # the panels' icons
    libqt5svg5)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${BLOCKWERK_QML_RUNTIME_PACKAGES}")
# Without a GPU driver the window renders through Mesa's software rasteriser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, fonts-dejavu-core")

include(CPack)
