# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack` in the build folder: build/tamberlo_<version>_amd64.deb.
# Its library dependencies are read from the programs by dpkg-shlibdeps, never listed by hand.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamberlo)
set(CPACK_PACKAGE_VENDOR "Tamberlo developers")
set(CPACK_PACKAGE_CONTACT "Tamberlo developers <developers@tamberlo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download whole NetEase photo albums")
set(CPACK_PACKAGE_DESCRIPTION
    "Tamberlo downloads whole photo albums from the NetEase photo-album service:
log in inside the embedded browser, type an album owner's home-page address,
tick albums in the list and download every photo into a folder per owner and
album, with progress, an operation log, pause and resume.
.
The command tamberlo-cli lists and downloads albums from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt WebEngine's helper program (libqt6webenginecore6-bin) comes through the library's shlibs.
# The style sheet's first font is WenQuanYi Micro Hei; without it Qt picks another.
# Qt's own dialogs and buttons speak Chinese with qt6-translations-l10n; without it, English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Reproducible: the files' dates are the last commit's (packaging/package_dates.cmake); the
# programs keep no build path (-ffile-prefix-map, packaging/build_flags.cmake).
set(CPACK_TAMBERLO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/package_dates.cmake)

include(CPack)
