// SPDX-License-Identifier: MIT
#pragma once
// How large a group of files the batch makes durable together, for this process.
#include "core/grouped_file_list_batch.h"

namespace cli {

// The engine's bounds, the count lowered where the process may open fewer descriptors than a full
// group holds (two each) beside those the program needs besides.
core::GroupLimits GroupLimitsOfProcess();

}  // namespace cli
