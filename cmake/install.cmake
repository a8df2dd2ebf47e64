# Installing the monitor and the downloader: programs in bin, resources in share/velmo, a desktop
# entry and an icon; and two Debian packages of the same (cpack -G DEB).

include(GNUInstallDirs)

set(VELMO_INSTALL_RESOURCE_DIR ${CMAKE_INSTALL_DATADIR}/velmo)
# The installed monitor finds its resources relative to its own folder, so that the installed
# tree works under any prefix and can be moved as a whole.
file(RELATIVE_PATH VELMO_RELATIVE_RESOURCE_DIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_PREFIX}/${VELMO_INSTALL_RESOURCE_DIR}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/paths/paths.cpp
  TARGET_DIRECTORY velmo_platform_core
  PROPERTIES COMPILE_DEFINITIONS "VELMO_INSTALLED_RESOURCE_DIR=\"${VELMO_RELATIVE_RESOURCE_DIR}\"")

# Two components, one Debian package each: the downloader (with its manual page and the
# regional settings and language files it reads) runs without a display; the monitor, the
# simulator and the rest of the resources come with the monitor, which needs the downloader's.
set(VELMO_DOWNLOAD_RESOURCE_FILES local.ini English.lng SimpChinese.lng)
install(TARGETS velmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT monitor)
if(TARGET velmo-logger-sim)
  install(TARGETS velmo-logger-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT monitor)
endif()
# velmo-report writes the trip report of a data file and velmo-archive reads the archive of
# downloads; both come with the downloader.
foreach(program velmo-download velmo-report velmo-archive)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT downloader)
  endif()
endforeach()

# Manual pages and the packages' changelog are installed compressed (gzip -9n: no name or time
# in the header, so that two builds give the same bytes); each program's page comes with it.
set(VELMO_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
set(velmo_compressed)
function(velmo_compress source output)
  add_custom_command(OUTPUT ${VELMO_COMPRESSED_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_COMPRESSED_DIR}
    COMMAND gzip -9nc ${source} > ${VELMO_COMPRESSED_DIR}/${output}
    DEPENDS ${source} VERBATIM)
  set(velmo_compressed ${velmo_compressed} ${VELMO_COMPRESSED_DIR}/${output} PARENT_SCOPE)
endfunction()
foreach(page velmo velmo-logger-sim velmo-download velmo-report velmo-archive)
  velmo_compress(${CMAKE_SOURCE_DIR}/doc/${page}.1 ${page}.1.gz)
endforeach()
velmo_compress(${CMAKE_SOURCE_DIR}/resources/debian/changelog changelog.Debian.gz)
add_custom_target(velmo_compressed_docs ALL DEPENDS ${velmo_compressed})
foreach(page velmo velmo-logger-sim)
  install(FILES ${VELMO_COMPRESSED_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT monitor)
endforeach()
foreach(page velmo-download velmo-report velmo-archive)
  install(FILES ${VELMO_COMPRESSED_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT downloader)
endforeach()
# Each package's copyright (Debian's machine-readable format: the project's licence and those of
# the libraries it links) and changelog.
foreach(package velmo:monitor velmo-download:downloader)
  string(REPLACE ":" ";" package ${package})
  list(GET package 0 name)
  list(GET package 1 component)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/${component}/copyright
    ${VELMO_COMPRESSED_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name}
    COMPONENT ${component})
  # lintian's overrides, each with its reason.
  install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/${component}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${name} COMPONENT ${component})
endforeach()

# Scheduled downloads: a service and a timer per port (velmo-download@COM1.timer), run as the
# system account velmo that the package's postinst makes; the example of a port's options.
install(FILES ${CMAKE_SOURCE_DIR}/resources/systemd/velmo-download@.service
  ${CMAKE_SOURCE_DIR}/resources/systemd/velmo-download@.timer DESTINATION /lib/systemd/system
  COMPONENT downloader)
install(FILES ${CMAKE_SOURCE_DIR}/resources/systemd/COM1.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmo-download/examples COMPONENT downloader)

# A sign-off asks the account's password of the system through the PAM service "velmo".
install(FILES ${CMAKE_SOURCE_DIR}/resources/pam/velmo DESTINATION /etc/pam.d COMPONENT downloader)

foreach(res ${VELMO_RESOURCE_FILES})
  if(res IN_LIST VELMO_DOWNLOAD_RESOURCE_FILES)
    set(component downloader)
  else()
    set(component monitor)
  endif()
  install(FILES "${CMAKE_SOURCE_DIR}/resources/${res}" DESTINATION ${VELMO_INSTALL_RESOURCE_DIR}
    COMPONENT ${component})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/velmo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT monitor)
# What software centres list: the monitor, tied to its desktop entry.
install(FILES ${CMAKE_SOURCE_DIR}/resources/org.example.velmo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT monitor)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/velmo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT monitor)
foreach(size 48 128)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/velmo-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmo.png COMPONENT monitor)
endforeach()

# ---- Debian package --------------------------------------------------------------
set(VELMO_PACKAGE_MAINTAINER "Velmo team <velmo-team@example.org>"
  CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "Velmo team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision of the packaging (5.0-1): the changelog's first entry names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# velmo_5.0_amd64.deb and velmo-download_5.0_amd64.deb; the monitor depends on the downloader's
# package of the same version.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL monitor downloader)
set(CPACK_COMPONENT_MONITOR_DEPENDS downloader)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_MONITOR_PACKAGE_NAME velmo)
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_NAME velmo-download)
# Each package's first line is its summary; the lines of the description stay within 80 columns
# (CPack puts a blank before each and a full stop on an empty one).
set(CPACK_DEBIAN_MONITOR_DESCRIPTION "monitor for serial temperature and humidity data loggers
Velmo reads out temperature and humidity data loggers over a serial port,
shows the records in a chart, a table and statistics, saves and prints them,
and configures and calibrates the logger. The package also holds the logger
simulator velmo-logger-sim.")
set(CPACK_DEBIAN_DOWNLOADER_DESCRIPTION "downloads serial temperature and humidity data loggers without a display
velmo-download reads a logger's records over a serial port and writes them to
a data file or a CSV file, from cron or a systemd timer on a PC without a
display; it can also show the logger's memory status, set its clock and write
the trip report (a PDF with the verdict against the logger's limits).

Every download is kept in an append-only archive chained by SHA-256 (SQLite,
or a site's PostgreSQL server), which velmo-archive lists, exports and
verifies. velmo-report writes the trip report for a data file. None of them
needs a window system nor the Velmo monitor.")
# The libraries the programs link come from dpkg-shlibdeps, for each package its own; the
# monitor's platform plugins (the window system, or offscreen) are loaded at run time and must
# be named. The downloader and velmo-report load only the offscreen one, which Qt Gui's own
# package holds; the report's text is set in DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_MONITOR_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The archive is a SQLite file through Qt SQL's driver, which is loaded at run time; a site's
# PostgreSQL server needs the other driver.
# The package's postinst makes the system account of the scheduled downloads.
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_DEPENDS "libqt6sql6-sqlite, adduser")
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_RECOMMENDS "fonts-dejavu-core, libqt6sql6-psql")
# The guide opens in the desktop's browser; the printed report uses DejaVu Sans Mono; Qt's
# own buttons and dialogs (Yes, No, Open, Save) speak the language file's language with Qt's
# translations; the Chinese captions need a font with Chinese characters.
set(CPACK_DEBIAN_MONITOR_PACKAGE_RECOMMENDS
    "xdg-utils, fonts-dejavu-core, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
# The PAM service file is the administrator's to change: dpkg keeps their version. postinst
# makes the account of the scheduled downloads; both scripts tell systemd of its unit files.
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/resources/debian/downloader/conffiles"
  "${CMAKE_SOURCE_DIR}/resources/debian/downloader/postinst" "${CMAKE_SOURCE_DIR}/resources/debian/downloader/postrm")
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
