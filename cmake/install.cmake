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
  if(EXISTS ${CMAKE_SOURCE_DIR}/doc/${program}.1)
    install(FILES ${CMAKE_SOURCE_DIR}/doc/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT downloader)
  endif()
endforeach()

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
# Each package's first line is its summary.
set(CPACK_DEBIAN_MONITOR_DESCRIPTION "monitor for serial temperature and humidity data loggers
Velmo reads out temperature and humidity data loggers over a serial port, shows the\
 records in a chart, a table and statistics, saves and prints them, and configures and\
 calibrates the logger. The package also holds the logger simulator velmo-logger-sim.")
set(CPACK_DEBIAN_DOWNLOADER_DESCRIPTION "downloads serial temperature and humidity data loggers without a display
velmo-download reads a logger's records over a serial port and writes them to a data file\
 or a CSV file, for cron on a PC without a display; it can also show the logger's memory\
 status and set its clock, and write the trip report (a PDF with the verdict against the\
 logger's limits). Every download is kept in an append-only archive chained by SHA-256\
 (SQLite, or a site's PostgreSQL server), which velmo-archive lists, exports and verifies.\
 velmo-report writes the trip report for a data file. None of them needs a window\
 system nor the Velmo monitor.")
# The libraries the programs link come from dpkg-shlibdeps, for each package its own; the
# monitor's platform plugins (the window system, or offscreen) are loaded at run time and must
# be named. The downloader and velmo-report load only the offscreen one, which Qt Gui's own
# package holds; the report's text is set in DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_MONITOR_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The archive is a SQLite file through Qt SQL's driver, which is loaded at run time; a site's
# PostgreSQL server needs the other driver.
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_RECOMMENDS "fonts-dejavu-core, libqt6sql6-psql")
# The guide opens in the desktop's browser; the printed report uses DejaVu Sans Mono; Qt's
# own buttons and dialogs (Yes, No, Open, Save) speak the language file's language with Qt's
# translations; the Chinese captions need a font with Chinese characters.
set(CPACK_DEBIAN_MONITOR_PACKAGE_RECOMMENDS
    "xdg-utils, fonts-dejavu-core, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
# The PAM service file is the administrator's to change: dpkg keeps their version.
set(CPACK_DEBIAN_DOWNLOADER_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/resources/debian/downloader/conffiles")
include(CPack)
