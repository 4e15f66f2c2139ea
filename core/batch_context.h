// SPDX-License-Identifier: MIT
#pragma once
// What every procedure of the core works with: the run state, the window services, the file-system
// view and the program's one pending error. The application owns all four and hands them over.
#include "core/file_rules.h"
#include "core/header_output.h"
#include "core/header_target.h"
#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace core {

class DurabilityGroup;
class FileRecord;

struct BatchContext {
    RunState& State;
    UiServices& Ui;
    platform::FileSystem& Fs;
    platform::PendingError& Error;
    // What the header file extraction carries from one block (and log) to the next of a batch.
    HeaderNumbering HeaderNames{};
    // The locked output directory of the batch's header files, held until EndBatch.
    HeaderOutput HeaderDir{};
    // How the rules of core/file_rules.h are applied, and the backups this batch has made.
    FileRuleOptions Rules{};
    BatchBackups Backups{};
    // The result value of the file being worked on, while its file step is open
    // (core/file_record.h).
    FileRecord* Record = nullptr;
    // The group of files whose rewrites are made durable together, in a batch that groups them
    // (GroupedFileListBatch); none in a batch that syncs each file by itself.
    DurabilityGroup* Group = nullptr;
};

}  // namespace core
