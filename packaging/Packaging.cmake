# Installing the program where a desktop finds it, the Debian package made from that, and the tests
# that check both. Included at the end of the top-level CMakeLists.txt, once the target `pellandor` exists.

include(GNUInstallDirs)

set(PELLANDOR_APP_ID org.pellandor.Shapes)
set(PELLANDOR_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(PELLANDOR_ICON_MASTER ${CMAKE_CURRENT_LIST_DIR}/icons/${PELLANDOR_APP_ID}.svg)
# Where the build renders the icon at each size, as <size>.png.
set(PELLANDOR_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The version is CMake's project version alone. The changelog's newest entry must name it, and gives the
# release's date; the metadata and the manual page are made from both.
set(PELLANDOR_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${PELLANDOR_CHANGELOG} ChangelogHead LIMIT_COUNT 1)
string(REPLACE "\\;" ";" ChangelogHead "${ChangelogHead}")
if(NOT ChangelogHead MATCHES "^pellandor \\(([^)]*)\\) " OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog's newest entry is \"${ChangelogHead}\"; it must be for version "
        "${PROJECT_VERSION}, the project's")
endif()
file(STRINGS ${PELLANDOR_CHANGELOG} ChangelogTrailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT ChangelogTrailer MATCHES ", ([0-9][0-9]?) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog's newest entry has no date: \"${ChangelogTrailer}\"")
endif()
set(Months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND Months ${CMAKE_MATCH_2} Month)
math(EXPR Month "${Month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${Month}" Digits)
string(LENGTH "${CMAKE_MATCH_1}" DayDigits)
set(Day ${CMAKE_MATCH_1})
if(Digits EQUAL 1)
    set(Month 0${Month})
endif()
if(DayDigits EQUAL 1)
    set(Day 0${Day})
endif()
set(PELLANDOR_RELEASE_DATE ${CMAKE_MATCH_3}-${Month}-${Day})
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PELLANDOR_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/${PELLANDOR_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pellandor.1.in ${CMAKE_BINARY_DIR}/pellandor.1 @ONLY)

# Compressed as Debian's policy asks, with no name or time in the gzip header so that a rebuild gives
# the same bytes.
find_program(GZIP gzip REQUIRED)
foreach(Document changelog pellandor.1)
    set(Source ${CMAKE_BINARY_DIR}/${Document})
    if(Document STREQUAL changelog)
        set(Source ${PELLANDOR_CHANGELOG})
    endif()
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${Document}.gz
        COMMAND ${GZIP} -9 -n -c ${Source} > ${CMAKE_BINARY_DIR}/${Document}.gz
        DEPENDS ${Source}
        VERBATIM)
endforeach()
add_custom_target(pellandor_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/pellandor.1.gz)

install(TARGETS pellandor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# What is installed is stripped of its debugging information and of the compiler's notes, which the
# build tree keeps for the tests and the debugger.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
    --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pellandor\"
    COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellandor)
install(FILES ${CMAKE_BINARY_DIR}/pellandor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Desktops look the entry, its metadata and its icons up by the application id, so each is installed
# under that name whatever it is called here.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${PELLANDOR_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${PELLANDOR_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every size is rendered from the one scalable icon, so that none can drift from it; desktops that scale
# icons themselves take the SVG.
find_program(PELLANDOR_RSVG_CONVERT rsvg-convert)
if(NOT PELLANDOR_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: the build renders the icons with it. It is in Debian's "
        "package librsvg2-bin (scripts/install-deps build installs it).")
endif()
file(MAKE_DIRECTORY ${PELLANDOR_ICON_DIR})
set(IconPngs)
foreach(Size IN LISTS PELLANDOR_ICON_SIZES)
    set(Png ${PELLANDOR_ICON_DIR}/${Size}.png)
    add_custom_command(OUTPUT ${Png}
        COMMAND ${PELLANDOR_RSVG_CONVERT} --width ${Size} --height ${Size} --output ${Png} ${PELLANDOR_ICON_MASTER}
        DEPENDS ${PELLANDOR_ICON_MASTER}
        COMMENT "Rendering the ${Size}-pixel icon"
        VERBATIM)
    list(APPEND IconPngs ${Png})
    install(FILES ${Png}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${Size}x${Size}/apps
        RENAME ${PELLANDOR_APP_ID}.png)
endforeach()
add_custom_target(pellandor_icons ALL DEPENDS ${IconPngs})
install(FILES ${PELLANDOR_ICON_MASTER} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellandor)
set(CPACK_PACKAGE_VENDOR "The Pellandor developers")
set(CPACK_PACKAGE_CONTACT "The Pellandor developers <developers@pellandor.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pellandor.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw filled ellipses and rectangles")
# Broken into lines by hand: CPack keeps the breaks, and the Debian control file wants lines under 80.
set(CPACK_PACKAGE_DESCRIPTION "Pellandor Shapes is a small drawing program. Choose the kind of shape,
an ellipse or a rectangle, and its fill colour from the two lists above the
drawing area, then press a mouse button at one corner of a box and release it
at the opposite corner: the shape fills the box, in the chosen colour, with a
black outline. The drawing is kept in memory only; nothing is saved.")
# Stripped as it is installed, above.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries the program links, with the versions it was built against, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt starts on X11 without it; on a Wayland session it would otherwise fall back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The source tree holds several build directories of a working copy; none belongs in a source archive.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/cmake-build-[^/]*/" "/Testing/")

include(CPack)

# The sanitizer build makes no package for users, and its installed program would need the sanitizers'
# runtime settings: the plain build checks what users get.
if(BUILD_TESTING AND NOT PELLANDOR_SANITIZE)
add_test(NAME pellandor_install_validation
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/validate-install.sh
        ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}
        ${PELLANDOR_APP_ID} ${PELLANDOR_ICON_MASTER})

# Changes the machine it runs on (dpkg -i, then dpkg -r), so it runs only with CI=true and as root and is
# reported as skipped elsewhere; it holds the dpkg lock, so it runs alone.
add_test(NAME pellandor_package_install
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/test-package.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(pellandor_install_validation PROPERTIES LABELS package)
set_tests_properties(pellandor_package_install PROPERTIES
    LABELS package
    SKIP_RETURN_CODE 77
    RUN_SERIAL TRUE
    TIMEOUT 900)
endif()
