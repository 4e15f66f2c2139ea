// SPDX-License-Identifier: MIT
// The in-place rewrites put things on disk in the order that keeps the user's data whatever moment
// a crash picks: the backup is on disk before the file's first byte is rewritten, and the rewritten
// file is on disk before its backup is deleted. Seen at the host's calls over a real directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_open.h"
#include "core/rewrite_fixture.h"
#include "host_calls.h"

namespace {

using Calls = std::vector<std::string>;

// The position of the first call in `calls` from `from` on that is one of `wanted`, or
// calls.size().
std::size_t FirstOf(const Calls& calls, const Calls& wanted, std::size_t from = 0) {
    for (std::size_t i = from; i < calls.size(); ++i) {
        if (std::find(wanted.begin(), wanted.end(), calls[i]) != wanted.end()) return i;
    }
    return calls.size();
}

std::size_t LastOf(const Calls& calls, const std::string& wanted, std::size_t before) {
    for (std::size_t i = std::min(before, calls.size()); i > 0; --i) {
        if (calls[i - 1] == wanted) return i - 1;
    }
    return calls.size();
}

// True when everything written to `name` before position `until` was put on disk (by an fsync of
// the file, or a sync of its whole file system) before `until`.
bool OnDiskBefore(const Calls& calls, const std::string& name, std::size_t until) {
    const std::size_t lastWrite = LastOf(calls, "write " + name, until);
    if (lastWrite == calls.size()) return true;  // nothing written
    return FirstOf(calls, {"fsync " + name, "syncfs"}, lastWrite) < until;
}

std::string Listing(const Calls& calls) {
    std::string text;
    for (const std::string& call : calls) text += "\n  " + call;
    return text;
}

struct Operation {
    const char* name;
    void (*run)(core::BatchContext&, std::u16string&);
};

class RewriteDurabilityTest : public testing_support::RewriteTest {};

TEST_F(RewriteDurabilityTest, PutsTheBackupOnDiskFirstAndTheRewrittenFileBeforeTheBackupGoes) {
    const Operation operations[] = {
        {"the WRD fix", core::FileOpen1},
        {"the newline conversion", core::FileOpen2},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        // A command to rewrite, so that the WRD fix rewrites the file too.
        Put("song.txt", "@LOCATE(1,2)\rline two\r");
        ui.keepBackup = false;
        Calls calls;
        {
            const host_calls::HostCallRecording recording;
            Run(operation.run, u"song.txt");
            calls = recording.Calls();
        }
        ASSERT_EQ(PendingText(), "none");
        ASSERT_EQ(Names(), Calls{"song.txt"}) << "the backup is deleted";

        const std::size_t rewriting = FirstOf(calls, {"truncate song.txt", "write song.txt"});
        ASSERT_LT(rewriting, calls.size()) << "the file was never rewritten:" << Listing(calls);
        ASSERT_LT(FirstOf(calls, {"write song.bak"}), rewriting) << Listing(calls);
        EXPECT_TRUE(OnDiskBefore(calls, "song.bak", rewriting))
            << "the backup was not on disk when the file began to be rewritten:" << Listing(calls);

        const std::size_t backupGone = FirstOf(calls, {"unlink song.bak"}, rewriting);
        ASSERT_LT(backupGone, calls.size()) << Listing(calls);
        EXPECT_TRUE(OnDiskBefore(calls, "song.txt", backupGone))
            << "the rewritten file was not on disk when its backup was deleted:" << Listing(calls);
    }
}

}  // namespace
