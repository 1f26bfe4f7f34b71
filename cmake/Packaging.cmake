# The Debian package, built by CPack from the install rules (`make package`).
# Runtime dependencies come from dpkg-shlibdeps (package dpkg-dev) run on the program.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quelvaro")
set(CPACK_PACKAGE_VENDOR "Quelvaro")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUELVARO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "front desk of a veterinary practice: sales, clients, products, suppliers")
# Wrapped to Debian's width: each line, with the space the control file puts before
# it, at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Quelvaro is a small desktop program, in Spanish, for the front desk of a
veterinary practice. It keeps the catalogs of clients with their animal, of
products with their price and stock, and of suppliers, and records sales of up
to ten product lines, taking the sold quantities off the stock. Its data are
fixed-length record files in the folder it is started from; the desktop entry
starts it in the folder Quelvaro of the user's home folder.")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELVARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' font, in which every caption fits its control (src/ui/application_font.cpp);
# dpkg-shlibdeps adds the libraries to it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Qt's own Spanish button captions ("Aceptar", "Sí", "No") come from qtbase_es.qm.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
