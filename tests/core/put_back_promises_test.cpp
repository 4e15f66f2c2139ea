// SPDX-License-Identifier: MIT
// What a put-back promises, seen on real files of the host view: a rewrite that fails part way
// through a file of several blocks leaves it as it was, byte for byte and with its modification
// time, the backup beside it holds the same, and the report says that the file was put back.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/file_open.h"
#include "rewrite_fixture.h"
#include "support/faulty_file_system.h"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using testing_support::FaultyFileSystem;
using Op = testing_support::FaultyFileSystem::Op;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Lines of code page 932 text with CR line ends, `size` bytes.
std::string Text(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += "\x82\xa0 line " + std::to_string(i) + "\r";
    text.resize(size);
    return text;
}

class PutBackPromisesTest : public testing_support::RewriteTest {};

TEST_F(PutBackPromisesTest, AFailedRewriteLeavesTheFileAsItWasAndSaysSo) {
    struct Case {
        const char* what;
        std::function<void(FaultyFileSystem&)> arm;
        ErrorNumber pending;
        const char16_t* note;
    };
    const Case cases[] = {
        {"memory runs out on a later write",
         [](FaultyFileSystem& f) {
             f.FailWrite(Op::OpenRewrite, 1, 2 * kMiB, ErrorNumber::OutOfMemory);
         },
         ErrorNumber::OutOfMemory, u"ファイルは元の内容に戻しました。バックアップも残してあります"},
        {"the disk is full on a later write",
         [](FaultyFileSystem& f) {
             f.FailWrite(Op::OpenRewrite, 1, 2 * kMiB, ErrorNumber::DiskFull);
         },
         ErrorNumber::DiskFull, u"ファイルは元の内容に戻しました。バックアップも残してあります"},
        // Then the backup is renamed over the file and copied again to its name.
        {"every write in place fails",
         [](FaultyFileSystem& f) {
             f.FailWrite(Op::OpenRewrite, 0, 2 * kMiB, ErrorNumber::DiskFull);
         },
         ErrorNumber::DiskFull, u"ファイルは元の内容に戻しました。バックアップも残してあります"},
    };
    const std::string original = Text(5 * kMiB + 123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove(Host("song.bak"), ignored);
        Put("song.txt", original);
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(Host("song.txt"), old);
        error.Clear();
        state.FileCount = 0;
        FaultyFileSystem faulty(drives.Fs());
        c.arm(faulty);

        Run(core::FileOpen2, u"song.txt", &faulty);

        EXPECT_TRUE(Get("song.txt") == original) << "the file is not as it was";
        EXPECT_EQ(fs::last_write_time(Host("song.txt")), old);
        EXPECT_TRUE(Get("song.bak") == original) << "the backup is not the original";
        EXPECT_EQ(error.Number(), c.pending) << PendingText();
        EXPECT_NE(error.Description().find(c.note), std::u16string::npos) << PendingText();
        EXPECT_EQ(state.FileCount, 0);
    }
}

}  // namespace
