// SPDX-License-Identifier: MIT
#pragma once
// A batch of the in-place rewrites over temporary drives: drive c: is a fresh directory, the
// window services are scripted and the progress window counts as open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch_context.h"
#include "core/batch_fixture.h"
#include "core/file_open.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/host_files.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace testing_support {

class RewriteTest : public ::testing::Test, protected UiParts {
  protected:
    RewriteTest() {
        ui.ShowProgress(u"改行ｺｰﾄﾞの変更");
        ui.calls.clear();
    }

    // The host path of a name in drive c:'s root ("song.txt") or below it ("data/song.txt").
    std::filesystem::path Host(const std::string& name) const {
        return drives.DriveDir('c') / name;
    }
    void Put(const std::string& name, const std::string& bytes) const {
        WriteHostFile(Host(name), bytes);
    }
    std::string Get(const std::string& name) const { return ReadHostFile(Host(name)); }
    bool Has(const std::string& name) const {
        std::error_code ignored;
        return std::filesystem::symlink_status(Host(name), ignored).type() !=
               std::filesystem::file_type::not_found;
    }
    // The names in drive c:'s root, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(drives.DriveDir('c'))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs one operation on c:\<name> through `files` (the drives' own view unless given).
    void Run(void (*operation)(core::BatchContext&, std::u16string&), const std::u16string& name,
             platform::FileSystem* files = nullptr) {
        core::BatchContext ctx{state, ui, files != nullptr ? *files : drives.Fs(), error};
        std::u16string path = u"c:\\" + name;
        const std::u16string passed = path;
        operation(ctx, path);
        EXPECT_EQ(path, passed) << "the operation changed its argument";
    }

    std::string PendingText() const {
        return error.IsPending() ? std::to_string(static_cast<int>(error.Number())) + " " +
                                       Utf8(error.Description())
                                 : "none";
    }

    TempDrives drives;
};

}  // namespace testing_support
