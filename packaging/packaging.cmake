# Installation and the Debian package: the game, its sounds in its data
# folder, what desktops need to list it in their menus with its icon, its
# manual page, and the licence, which travels with every copy.
#
# The project has no home of its own yet: the application id, the web
# addresses and the contact address below are placeholders, to be set once it
# has one (see the README's "For packagers").
set(DEKAMIRA_APP_ID org.example.Dekamira CACHE STRING
    "Reverse-DNS id of the desktop entry, icon and AppStream data")
set(DEKAMIRA_DEVELOPER_ID org.example CACHE STRING "Reverse-DNS id of the developers")
set(DEKAMIRA_HOMEPAGE https://dekamira.example.org/ CACHE STRING "The game's web page")
set(DEKAMIRA_SCREENSHOT_URL https://dekamira.example.org/screenshot.png CACHE STRING
    "Where software centres fetch docs/screenshot.png from")
set(DEKAMIRA_MAINTAINER "Gli sviluppatori di Dekamira <dekamira@example.org>" CACHE STRING
    "The package's maintainer")
target_compile_definitions(dekamira_app PRIVATE DEKAMIRA_APP_ID="${DEKAMIRA_APP_ID}")

set(packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The changelog's and the AppStream data's newest release is this version.
file(STRINGS ${packaging}/changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${packaging}/dekamira.metainfo.xml.in newest_release REGEX "<release " LIMIT_COUNT 1)
string(REGEX MATCH "date=\"([0-9-]+)\"" release_date "${newest_release}")
set(DEKAMIRA_RELEASE_DATE ${CMAKE_MATCH_1})
if(NOT changelog_top MATCHES "^dekamira \\(${PROJECT_VERSION}\\) " OR
   NOT newest_release MATCHES "version=\"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "Version ${PROJECT_VERSION} needs its entry at the top of "
        "packaging/changelog and its <release> first in packaging/dekamira.metainfo.xml.in")
endif()

# The machine-readable copyright file, with the licence exactly as LICENSE
# has it: a space before each line, a dot on each empty one.
file(READ LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${license}")
set(DEKAMIRA_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${license}" "${copyright_line}" notice_start)
string(LENGTH "${copyright_line}" notice_length)
math(EXPR notice_start "${notice_start} + ${notice_length}")
string(SUBSTRING "${license}" ${notice_start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " DEKAMIRA_LICENSE_TEXT " ${license_text}")
configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)

configure_file(${packaging}/dekamira.desktop.in ${generated}/${DEKAMIRA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/dekamira.metainfo.xml.in
    ${generated}/${DEKAMIRA_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/dekamira.6.in ${generated}/dekamira.6 @ONLY)

# The changelog and the manual page compressed as Debian wants: at the best
# compression, with no name or time stamp inside.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(file IN ITEMS ${generated}/dekamira.6 ${packaging}/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${generated}/gz/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${generated}/gz/${name}
        COMMAND ${GZIP} -9nf ${generated}/gz/${name}
        DEPENDS ${file}
        COMMENT "Compressing ${name}")
    list(APPEND compressed ${generated}/gz/${name}.gz)
endforeach()
add_custom_target(dekamira_docs ALL DEPENDS ${compressed})

add_executable(render_icon packaging/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(DEKAMIRA_ICON_SIZES 32 48 64 128 256)
set(DEKAMIRA_ICON_PNGS)
foreach(size IN LISTS DEKAMIRA_ICON_SIZES)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${DEKAMIRA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:render_icon> ${CMAKE_CURRENT_SOURCE_DIR}/assets/icon.svg ${size} ${png}
        DEPENDS render_icon assets/icon.svg
        COMMENT "Rendering the ${size} px icon")
    list(APPEND DEKAMIRA_ICON_PNGS ${png})
    install(FILES ${png}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(dekamira_icons ALL DEPENDS ${DEKAMIRA_ICON_PNGS})

install(TARGETS dekamira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS dekamira_sound_module LIBRARY DESTINATION ${DEKAMIRA_SOUND_MODULE_INSTALL_DIR})
# A stripped install (the package's) also loses the compiler's notes, which
# nothing at run time reads.
foreach(binary IN ITEMS ${CMAKE_INSTALL_BINDIR}/dekamira
        ${DEKAMIRA_SOUND_MODULE_INSTALL_DIR}/$<TARGET_FILE_NAME:dekamira_sound_module>)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${binary}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()
list(TRANSFORM DEKAMIRA_SOUNDS PREPEND assets/suoni/ OUTPUT_VARIABLE DEKAMIRA_SOUND_FILES)
install(FILES ${DEKAMIRA_SOUND_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/dekamira/suoni)
install(FILES assets/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${DEKAMIRA_APP_ID}.svg)
install(FILES ${generated}/${DEKAMIRA_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${DEKAMIRA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/gz/dekamira.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${generated}/copyright ${generated}/gz/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dekamira)

# A Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME dekamira)
set(CPACK_PACKAGE_VENDOR "Gli sviluppatori di Dekamira")
set(CPACK_PACKAGE_CONTACT ${DEKAMIRA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "game that teaches children the multiples of 10")
set(CPACK_PACKAGE_DESCRIPTION
    "Dekamira is a small arcade game with an Italian interface. Numbered\n"
    "targets pop up and jump about the window: a click on a multiple of 10\n"
    "scores a point with a gunshot, a click on any other number costs four\n"
    "points with an explosion and a warning.\n"
    "\n"
    "A game lasts five minutes. The best score is kept, with its holder's\n"
    "name, in the player's own data folder.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DEKAMIRA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
# Qt's Wayland platform, for Wayland desktops; without it the game runs
# through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
