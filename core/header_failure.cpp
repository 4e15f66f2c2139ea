// SPDX-License-Identifier: MIT
#include "core/header_failure.h"

#include <vector>

#include "core/file_record.h"

namespace core {

// Passes the error to Refuse as Reason::Failure, with a list that holds the path or, for an empty
// path, nothing.
void FailConcerning(BatchContext& ctx, const platform::PlatformError& error,
                    const std::u16string& path) {
    std::vector<std::u16string> others;
    if (!path.empty()) others.push_back(path);
    Refuse(ctx, Reason::Failure, error, others);
}

}  // namespace core
