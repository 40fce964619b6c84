# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer and the portable zip, built by `cpack` in build-windows/:
# Tamberlo-VERSION-win64-setup.exe (NSIS) and Tamberlo-VERSION-win64.zip. Both hold
# tamberlo-cli.exe (one static program), Debian's CA bundle it checks servers against, and the
# licences of the libraries linked into it.

install(TARGETS tamberlo-cli RUNTIME DESTINATION .)
install(FILES ${TAMBERLO_CA_BUNDLE} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION . RENAME COPYRIGHT.txt)
install(DIRECTORY ${TAMBERLO_WINDOWS_DEPS}/prefix/share/licenses/ DESTINATION licenses)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Tamberlo)
set(CPACK_PACKAGE_VENDOR "Tamberlo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download whole NetEase photo albums")
set(CPACK_PACKAGE_FILE_NAME Tamberlo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tamberlo)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/packaging/debian/copyright)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME Tamberlo)
set(CPACK_NSIS_DISPLAY_NAME "Tamberlo ${PROJECT_VERSION}")
# Program Files, not Program Files (x86): the program is 64-bit.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The installer's page offers to put tamberlo-cli on PATH (for the user or for all users).
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The setup program's own name, Tamberlo-VERSION-win64-setup.exe, set per generator.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_file_names.cmake)
set(CPACK_PACKAGE_EXECUTABLES "")

# CPack's own NSIS script, made to build a 64-bit installer (see the template's head).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

include(CPack)
