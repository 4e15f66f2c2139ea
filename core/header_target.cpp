// SPDX-License-Identifier: MIT
#include "core/header_target.h"

#include "core/text_rules.h"
#include "platform/errors.h"

namespace core {

namespace {

std::u16string FirstFree(platform::FileSystem& fs, const std::u16string& front,
                         std::u16string_view back) {
    for (std::int32_t n = 1; n <= kLastHeaderNumber; ++n) {
        std::u16string candidate = front + Decimal(n);
        candidate += back;
        if (!fs.IsPlainFile(candidate)) return candidate;
    }
    throw platform::PlatformError(platform::ErrorNumber::Overflow,
                                  front + u"*" + std::u16string(back));
}

}  // namespace

std::u16string ChooseHeaderTarget(platform::FileSystem& fs, const std::u16string& outDir,
                                  const std::u16string& headerName) {
    if (headerName.empty()) return FirstFree(fs, outDir, u".doc");
    std::u16string derived = outDir + headerName;
    if (!fs.IsPlainFile(derived)) return derived;
    // A derived name always holds a dot (it ends with ".doc"); the number replaces what follows
    // the first one. A name without a dot would be numbered alone, as the original did.
    const std::size_t dot = headerName.find(u'.');
    const std::size_t keep = dot == std::u16string::npos ? 0 : dot + 1;
    return FirstFree(fs, outDir + headerName.substr(0, keep), u"");
}

}  // namespace core
