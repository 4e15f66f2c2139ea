// SPDX-License-Identifier: MIT
#pragma once
// Whether a text was written with LF line ends: it holds an LF that no CR comes right before. The
// newline conversion reads such an LF as text (the window's rule), so the terminal passes such a
// file over unless it is asked to end lines at LFs too. In code page 932 an LF never occurs inside
// a double-byte character, so bytes are looked at; a UTF-16 text (marked so by its first bytes) is
// looked at by its 16-bit units after the mark.
#include "platform/first_bytes_input.h"

namespace core {

// Reads `file` from its start to the first such LF, or to its end. Read failures are thrown as
// PlatformError.
bool HasLoneLf(platform::FirstBytesInput& file);

}  // namespace core
