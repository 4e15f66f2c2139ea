# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS): Debian wants
# programs stripped clean, manual pages compressed, and a copyright file and a changelog in the
# package's doc directory. All of that is Debian's form of what `cmake --install` puts in place,
# so it is done here and not by the install rules.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_DEVEZAR_DOCDIR}")
file(MAKE_DIRECTORY "${doc}")

# CPack's strip keeps the compiler's .comment and .note sections, which a package has no use for.
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# gzip -n leaves out the name and time, so that the same pages give the same package.
file(GLOB_RECURSE pages "${root}/${CPACK_DEVEZAR_MANDIR}/*.[1-9]")
foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The licence in Debian's machine-readable copyright format: its text indented by one space, an
# empty line written as " .".
file(READ "${CPACK_DEVEZAR_LICENSE_FILE}" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(WRITE "${doc}/copyright"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n"
    " ${licence}\n")

# A native package's changelog: one entry for the version packed. The date honours
# SOURCE_DATE_EPOCH, as Debian's reproducible builds set it.
string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
    "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Release ${CPACK_PACKAGE_VERSION}, packed by CPack.\n"
    "\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${when}\n")
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
