// SPDX-License-Identifier: MIT
#pragma once
// What a test of the core hands a procedure, built once for every test: the run state, window
// services scripted over it and the program's pending error; for a batch also temporary drives, a
// view over them that records every call and fails the ones a test arms, and the batch context of
// all four. A test fixture derives from BatchTest and adds only its own helpers.
#include <gtest/gtest.h>

#include "core/batch_context.h"
#include "core/run_state.h"
#include "platform/errors.h"
#include "support/faulty_file_system.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace testing_support {

// The window services' side of a procedure, without drives.
struct UiParts {
    core::RunState state;
    ScriptedUi ui{state};
    platform::PendingError error;
};

// A whole batch over temporary drives c:, d: and the not-ready z:. `ctx` is one batch: a test that
// runs several batches builds a context of its own for each, over the same members.
struct BatchParts : UiParts {
    TempDrives drives;
    FaultyFileSystem faulty{drives.Fs()};
    core::BatchContext ctx{state, ui, faulty, error};
};

class BatchTest : public ::testing::Test, protected BatchParts {};

}  // namespace testing_support
