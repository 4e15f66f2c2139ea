// SPDX-License-Identifier: MIT
#include "platform/first_bytes_input.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order_mark.h"

namespace platform {

std::string_view FirstBytesInput::First(std::size_t count) {
    if (first_.size() < count && !atEnd_) {
        // Only the missing bytes are read: with 3 kept, First(8) asks for 5 more and appends them.
        const std::size_t wanted = count - first_.size();
        const std::string more = ReadFirstBytes(input_, wanted);
        atEnd_ = more.size() < wanted;
        first_ += more;
    }
    // The view points into first_, so a later call that appends more bytes can invalidate it.
    return std::string_view(first_).substr(0, count);
}

std::size_t FirstBytesInput::Read(char* buffer, std::size_t size) {
    // A read stops where the kept bytes end, so a short count here does not mean the end of the
    // file.
    if (handedOut_ < first_.size()) {
        const std::size_t n = std::min(size, first_.size() - handedOut_);
        std::memcpy(buffer, first_.data() + handedOut_, n);
        handedOut_ += n;
        return n;
    }
    return input_.Read(buffer, size);
}

}  // namespace platform
