# SPDX-License-Identifier: MIT
# The Debian package, built by CPack from the release preset (`cpack --preset release`, or
# `cpack -G DEB` in build/release): whatever `cmake --install` installs, under /usr, plus the
# copyright and changelog files Debian asks of every package. scripts/package-check builds it and
# checks it against the file lists written at the end of this file.
include(GNUInstallDirs)

set(DEVEZAR_PACKAGE_MAINTAINER "Devezar for Windows developers <devezar@devezar.org>" CACHE STRING
    "Maintainer field of the Debian package: name and e-mail address")

set(CPACK_PACKAGE_NAME devezar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DEVEZAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "repair and split collected Japanese text files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A small desktop utility with a Japanese interface for the plain-text files\n"
    "(code page 932, Shift_JIS) that users of 1990s personal-computer networks\n"
    "collected. Its main window offers three batches over files chosen in a\n"
    "file-open dialog:\n"
    " * WRD file fix: every @LOCATE(x,y) has its two values exchanged;\n"
    " * newline conversion: every line ends with CR LF afterwards;\n"
    " * header file creation: the supplementary descriptions of NIFTY-Serve\n"
    "   communication logs are written to files of their own.\n"
    "Files are rewritten in place behind a complete backup copy.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DEVEZAR_HOMEPAGE}")
# The shared libraries come from dpkg-shlibdeps; what the program loads by name does not show in
# its ELF headers: Qt's Japanese translation of the standard buttons, and the IPA fonts that the
# windows are laid out for (Gothic for every window, Mincho for the About box's title).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Read by the staging script through CPackConfig.cmake.
set(CPACK_DEVEZAR_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEVEZAR_DOCDIR share/doc/${CPACK_PACKAGE_NAME})
set(CPACK_DEVEZAR_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-staging.cmake)

include(CPack)

# What the package must hold, and what it may hold besides, one path a line relative to the root.
# The desktop program's files are required wherever the build has the program.
set(required "")
set(optional "")
list(APPEND required usr/share/doc/devezar/copyright usr/share/doc/devezar/changelog.gz)
if(TARGET devezar)
    list(APPEND required
        usr/bin/devezar
        usr/share/applications/${DEVEZAR_APP_ID}.desktop
        usr/share/metainfo/${DEVEZAR_APP_ID}.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/${DEVEZAR_APP_ID}.svg)
    foreach(size 16 32 48 64 128 256)
        list(APPEND required usr/share/icons/hicolor/${size}x${size}/apps/${DEVEZAR_APP_ID}.png)
    endforeach()
endif()
# The terminal program and both manual pages are built and installed by every configuration.
set(man1 usr/${CMAKE_INSTALL_MANDIR}/man1)
list(APPEND required usr/bin/devezar-batch ${man1}/devezar-batch.1.gz ${man1}/devezar.1.gz
    usr/share/bash-completion/completions/devezar-batch)
list(JOIN required "\n" required)
list(JOIN optional "\n" optional)
file(WRITE ${PROJECT_BINARY_DIR}/package-files-required.txt "${required}\n")
file(WRITE ${PROJECT_BINARY_DIR}/package-files-optional.txt "${optional}\n")
