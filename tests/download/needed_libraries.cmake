# Fails when velmo-download needs a library of the user interface: the downloader runs where only
# Qt Core, Qt SerialPort and Qt Gui are installed (a headless PC, its own Debian package). Qt Gui
# paints the trip report on the offscreen platform; widgets, print support and the chart library
# would bring a window system.
# Run as: cmake -DPROGRAM=<velmo-download> -DREADELF=<readelf> -P needed_libraries.cmake

execute_process(COMMAND ${READELF} -d ${PROGRAM}
  OUTPUT_VARIABLE dynamic ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed: ${error}")
endif()

# Lines such as " 0x0000000000000001 (NEEDED)  Shared library: [libQt6Core.so.6]".
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
set(needed "")
foreach(entry ${entries})
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
  list(APPEND needed "${library}")
endforeach()

set(problems "")
# What the program cannot do without; finding them also shows that the list was read.
foreach(required libQt6Core libQt6SerialPort)
  if(NOT needed MATCHES "(^|;)${required}\\.so")
    list(APPEND problems "does not list ${required}")
  endif()
endforeach()
# What needs a window system, or brings a library that does.
foreach(library ${needed})
  string(TOLOWER "${library}" name)
  foreach(forbidden libqt6widgets libqt6printsupport libqcustomplot)
    if(name MATCHES "^${forbidden}")
      list(APPEND problems "needs ${library}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  list(JOIN needed ", " all)
  message(FATAL_ERROR "${PROGRAM}:\n  ${text}\nIt needs: ${all}")
endif()
list(JOIN needed ", " all)
message(STATUS "velmo-download needs: ${all}")
