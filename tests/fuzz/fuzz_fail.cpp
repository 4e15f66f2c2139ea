// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"

namespace fuzzing {

// Writes the reason to unbuffered stderr first, since abort need not flush streams.
void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace fuzzing
