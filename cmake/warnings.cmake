# SPDX-License-Identifier: MIT
# One place for the warning set: every target of the project gets it.
add_compile_options(-Wall -Wextra -Werror)

# Code that handles bytes and positions also gets -Wconversion, so that a narrowing between
# byte counts, character positions and 16-bit values is always written out.
function(devezar_strict_conversions target)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()
