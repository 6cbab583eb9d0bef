# The program, its manual page and the user's README in the usual places;
# a distribution's packaging compresses and strips them as it does its own
# (Debian's: debian/).
include(GNUInstallDirs)

install(TARGETS wibble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(docs/wibble.1.in ${CMAKE_CURRENT_BINARY_DIR}/manual/wibble.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/manual/wibble.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The user's README, not the project's: it names no file the install lacks.
install(FILES docs/README DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(WIBBLE_INSTALL_LICENSE)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The changelog's newest entry is this release's, and its date the release's.
file(STRINGS debian/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^wibble \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog has no entry for ${PROJECT_VERSION} on top: ${newest}")
endif()

# What makes it appear in a desktop's menu and in software centres: the desktop
# entry, the icon in the hicolor theme at every usual size, and AppStream data.
if(WIBBLE_DESKTOP)
    include(cmake/Icon.cmake)
    set(icon_files)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${WIBBLE_APPLICATION_ID}.png)
        wibble_icon_png(${size} ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icon_files ${png})
    endforeach()
    add_custom_target(icons ALL DEPENDS ${icon_files})
    install(FILES ${WIBBLE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # The entry names the icon, and the class of the program's windows
    # (StartupWMClass) by which docks tell that a window is this entry's.
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/${WIBBLE_APPLICATION_ID}.desktop)
    configure_file(platform/desktop/${WIBBLE_APPLICATION_ID}.desktop.in ${entry} @ONLY)
    install(FILES ${entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    file(STRINGS debian/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^.*>  " "" released "${signature}")
    execute_process(COMMAND date --utc --date=${released} +%F
        OUTPUT_VARIABLE WIBBLE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${WIBBLE_APPLICATION_ID}.metainfo.xml)
    configure_file(platform/desktop/${WIBBLE_APPLICATION_ID}.metainfo.xml.in ${metainfo} @ONLY)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
