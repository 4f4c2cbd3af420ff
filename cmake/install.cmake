# `cmake --install`: the game as a desktop application, laid out by GNUInstallDirs:
#   bin/pavouk, share/pavouk/content/, share/applications/, share/metainfo/, share/icons/hicolor/,
#   share/man/man6/pavouk.6.
# The installed binary finds its content relative to itself, so an installed tree can be moved.
set(PAVOUK_APP_ID cz.pavouk.Pavouk)

if(TARGET pavouk)
  install(TARGETS pavouk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The content without its generators: the scripts that wrote it stay in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${PAVOUK_INSTALL_CONTENT_DIR}
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)

install(FILES ${PROJECT_SOURCE_DIR}/dist/${PAVOUK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/dist/${PAVOUK_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/dist/${PAVOUK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/${PAVOUK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/${PAVOUK_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PAVOUK_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/${PAVOUK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/apps/pavouk.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
