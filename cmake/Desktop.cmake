# Desktop integration: the launcher that starts the program in the user's data folder,
# the desktop entry, the AppStream metainfo and the hicolor icons (the products window's
# picture, turned from XPM into PNG at build time). Installed in their standard places.

include(GNUInstallDirs)

set(QUELVARO_APP_ID "io.github.quelvaro.Quelvaro")

set(QUELVARO_ICON_XPM_16 "${PROJECT_SOURCE_DIR}/src/ui/icons/productos_16.xpm"
    CACHE FILEPATH "16x16 picture (XPM) installed as the program's icon")
set(QUELVARO_ICON_XPM_32 "${PROJECT_SOURCE_DIR}/src/ui/icons/productos_32.xpm"
    CACHE FILEPATH "32x32 picture (XPM) installed as the program's icon")

find_program(QUELVARO_CONVERT NAMES convert
             DOC "ImageMagick's convert, which turns the XPM icons into PNG")

set(_quelvaro_icons "")
foreach(_size 16 32)
  set(_xpm "${QUELVARO_ICON_XPM_${_size}}")
  if(NOT EXISTS "${_xpm}")
    message(WARNING "Icon picture ${_xpm} is missing: the ${_size}x${_size} icon is not built or installed.")
    continue()
  endif()
  if(NOT QUELVARO_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert is needed to build the icons: install the package "
                        "imagemagick (`make deps` installs everything missing).")
  endif()
  set(_png "${CMAKE_BINARY_DIR}/icons/${_size}x${_size}/quelvaro.png")
  # -strip and no date/time chunks: the same XPM always gives the same PNG.
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${_size}x${_size}"
    COMMAND "${QUELVARO_CONVERT}" "${_xpm}" -strip -define png:exclude-chunks=date,time "PNG32:${_png}"
    DEPENDS "${_xpm}"
    COMMENT "Icon ${_size}x${_size} from ${_xpm}"
    VERBATIM)
  list(APPEND _quelvaro_icons "${_png}")
  install(FILES "${_png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()
add_custom_target(quelvaro_icons ALL DEPENDS ${_quelvaro_icons})

install(PROGRAMS "${PROJECT_SOURCE_DIR}/data/quelvaro-escritorio"
        DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/${QUELVARO_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/data/${QUELVARO_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The README with the pages it sends a user and an admin to, and their pictures, at the
# same places relative to it.
install(FILES "${PROJECT_SOURCE_DIR}/README.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/using.md" "${PROJECT_SOURCE_DIR}/docs/server.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")
install(FILES "${PROJECT_SOURCE_DIR}/docs/screenshots/ventas.png" "${PROJECT_SOURCE_DIR}/docs/screenshots/clientes.png"
              "${PROJECT_SOURCE_DIR}/docs/screenshots/productos.png" "${PROJECT_SOURCE_DIR}/docs/screenshots/proveedores.png"
              "${PROJECT_SOURCE_DIR}/docs/screenshots/facturas.png" "${PROJECT_SOURCE_DIR}/docs/screenshots/ventas-x2.png"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs/screenshots")
