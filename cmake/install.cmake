# Installing the monitor: programs in bin, resources in share/velmo, a desktop entry and an
# icon; and a Debian package of the same (cpack -G DEB).

include(GNUInstallDirs)

set(VELMO_INSTALL_RESOURCE_DIR ${CMAKE_INSTALL_DATADIR}/velmo)
# The installed monitor finds its resources relative to its own folder, so that the installed
# tree works under any prefix and can be moved as a whole.
file(RELATIVE_PATH VELMO_RELATIVE_RESOURCE_DIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_PREFIX}/${VELMO_INSTALL_RESOURCE_DIR}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/paths/paths.cpp
  TARGET_DIRECTORY velmo_platform_core
  PROPERTIES COMPILE_DEFINITIONS "VELMO_INSTALLED_RESOURCE_DIR=\"${VELMO_RELATIVE_RESOURCE_DIR}\"")

install(TARGETS velmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program velmo-logger-sim velmo-download)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/doc/velmo-download.1)
  install(FILES ${CMAKE_SOURCE_DIR}/doc/velmo-download.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

foreach(res ${VELMO_RESOURCE_FILES})
  install(FILES "${CMAKE_SOURCE_DIR}/resources/${res}" DESTINATION ${VELMO_INSTALL_RESOURCE_DIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/velmo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/velmo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/velmo-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmo.png)
endforeach()

# ---- Debian package --------------------------------------------------------------
set(VELMO_PACKAGE_MAINTAINER "Velmo team <velmo-team@example.org>"
  CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "Velmo team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monitor for serial temperature and humidity data loggers")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmo reads out temperature and humidity data loggers over a serial port, shows the\
 records in a chart, a table and statistics, saves and prints them, and configures and\
 calibrates the logger. The package also holds the logger simulator velmo-logger-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from dpkg-shlibdeps; the platform plugins (the window
# system, or offscreen) are loaded at run time and must be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The guide opens in the desktop's browser; the printed report uses DejaVu Sans Mono.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")
include(CPack)
