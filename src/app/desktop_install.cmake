# What `cmake --install` puts on a Linux desktop: the program, its desktop entry, its icons in
# the hicolor theme and AppStream metainfo carrying the version.
set(FOLVANE_ID com.brackwatertech.folvane)
set(FOLVANE_NAME Folvane)
set(FOLVANE_AUTHORS "Brackwater Technologies")
set(FOLVANE_DESCRIPTION "Folvane — PDF Merge, Split & Compress Tools")
set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)

configure_file(${packaging}/folvane.desktop.in ${CMAKE_BINARY_DIR}/packaging/${FOLVANE_ID}.desktop @ONLY)
configure_file(${packaging}/folvane.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${FOLVANE_ID}.metainfo.xml @ONLY)

install(TARGETS folvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/${FOLVANE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${FOLVANE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${FOLVANE_ID}.png)
endforeach()
