# Installation and the Debian package. The editor's files live together in lib/zyvo-audio (the launcher
# loads libzyvo_host.so from its own folder, and app_logic finds its optional parts, the web engine among
# them, beside itself), each with
# the run path $ORIGIN, so the installed editor starts from any folder; bin/ holds links to the two
# programs. The assets are compiled into the libraries as resources; what the desktop needs beside them
# is the .desktop entry and the icon in the hicolor sizes, rendered from our SVG at build time.
set(ZYVO_INSTALL_DIR lib/zyvo-audio)
get_property(_zyvo_optional GLOBAL PROPERTY ZYVO_OPTIONAL_LIBRARIES)
set(_zyvo_targets host_app zyvo_host app_logic engine ${_zyvo_optional} audiofile_plugin audio_device_plugin
    cloud_plugin helper_plugin zyvo_virtual_device)
set_target_properties(${_zyvo_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${_zyvo_targets}
        RUNTIME DESTINATION ${ZYVO_INSTALL_DIR}
        LIBRARY DESTINATION ${ZYVO_INSTALL_DIR}
        ARCHIVE EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/bin/launch-name.bin DESTINATION ${ZYVO_INSTALL_DIR})
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  foreach(_program zyvo-audio zyvo-virtual-device)
    file(CREATE_LINK ../${ZYVO_INSTALL_DIR}/\${_program} \"\${_bin}/\${_program}\" SYMBOLIC)
    message(STATUS \"Installing: \${_bin}/\${_program} -> ../${ZYVO_INSTALL_DIR}/\${_program}\")
  endforeach()
")

set(ZYVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(zyvo_icon_render host/desktop/icon_render_tool.cpp)
target_link_libraries(zyvo_icon_render PRIVATE Qt6::Gui Qt6::Svg)
set(_icon_svg ${PROJECT_SOURCE_DIR}/assets/desktop/icons/zyvo-audio.svg)
set(_hicolor ${PROJECT_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${_hicolor}/512x512/apps/zyvo-audio.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:zyvo_icon_render> ${_icon_svg} ${_hicolor} ${ZYVO_ICON_SIZES}
  DEPENDS zyvo_icon_render ${_icon_svg}
  COMMENT "Rendering the app icon in the hicolor sizes")
add_custom_target(zyvo_icons ALL DEPENDS ${_hicolor}/512x512/apps/zyvo-audio.png)
install(DIRECTORY ${_hicolor} DESTINATION share/icons)
install(FILES ${_icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/zyvo-audio.desktop DESTINATION share/applications)
# Every Debian package says whose files it holds and on which terms.
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/copyright DESTINATION share/doc/zyvo-audio)
# ... and what changed in each version (a native package's changelog.gz, compressed as Debian does it). Its
# newest entry is the version the package is built as.
set(_changelog ${PROJECT_SOURCE_DIR}/assets/desktop/changelog)
file(STRINGS ${_changelog} _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^zyvo-audio \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "assets/desktop/changelog: its newest entry is not version ${PROJECT_VERSION}: ${_changelog_top}")
endif()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${_changelog} > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${_changelog}
  COMMENT "Compressing the package's changelog")
add_custom_target(zyvo_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION share/doc/zyvo-audio)

# cpack -G DEB (from build/): a package for Debian 12 whose dependencies dpkg-shlibdeps reads from the
# installed binaries, plus the programs the editor starts by name.
set(CPACK_PACKAGE_NAME zyvo-audio)
set(CPACK_PACKAGE_VENDOR "Zyvo Audio")
set(CPACK_PACKAGE_CONTACT "Zyvo Audio developers <dev@zyvo-audio.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop editor for the QT-40, ZRB-7K, ZVK-5A/5M and ZP-16 devices")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY zyvo-audio)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries are in the package: dpkg-shlibdeps finds them through the run paths.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/app ${CMAKE_BINARY_DIR}/engine
    ${CMAKE_BINARY_DIR}/bin ${CMAKE_BINARY_DIR}/plugins/cloud_plugin ${CMAKE_BINARY_DIR}/plugins/helper_plugin)
# Started by name or loaded at run time, so no library link names them: ffmpeg for media jobs, the Qt
# web engine's process, the cryptography library of the sign-in's decryption, the JPEG library of the
# picture crop and the fonts the screens are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libqt6webenginecore6-bin, libssl3, libjpeg62-turbo, fonts-crosextra-carlito, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd1")
include(CPack)
