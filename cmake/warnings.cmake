# SPDX-License-Identifier: MIT
# One place for the warning set: every target of the project gets it. The presets make warnings
# errors (CMAKE_COMPILE_WARNING_AS_ERROR), so that a plain configure with another compiler or a
# newer one still builds, and `cmake --compile-no-warning-as-error` can say so for one build.
add_compile_options(-Wall -Wextra)

# Code that handles bytes and positions also gets -Wconversion, so that a narrowing between
# byte counts, character positions and 16-bit values is always written out.
function(devezar_strict_conversions target)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()
