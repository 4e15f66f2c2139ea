// SPDX-License-Identifier: MIT
// The view devezar-batch hands to the engine forwards the descriptor-based opening to the host
// view, not to the base class's fallback by name, and notes the header files' renames.
#include "cli/watched_file_system.h"

#include <gtest/gtest.h>

#include "support/temp_drives.h"

namespace {

TEST(WatchedFileSystem, OpensThroughTheHostViewAndNotesHeaderRenames) {
    testing_support::TempDrives drives;
    drives.Write(u"c:\\out\\wp_hed.tmp", "block\r\n");
    drives.Write(u"c:\\a.txt", "a");
    cli::WatchedFileSystem fs(drives.Fs());

    const std::unique_ptr<platform::OpenedFile> opened = fs.OpenFile(u"c:\\a.txt");
    const std::unique_ptr<platform::OpenedFile> direct = drives.Fs().OpenFile(u"c:\\a.txt");
    EXPECT_EQ(typeid(*opened), typeid(*direct)) << "the host view's own kind of opened file";

    fs.RenameFile(u"c:\\out\\wp_hed.tmp", u"c:\\out\\GAME.doc");
    fs.RenameFile(u"c:\\a.txt", u"c:\\b.txt");
    EXPECT_EQ(fs.TakeHeaderFiles(), std::vector<std::u16string>{u"c:\\out\\GAME.doc"});
    EXPECT_TRUE(fs.TakeHeaderFiles().empty());

    fs.Plan(u"c:\\out\\1.doc");
    EXPECT_TRUE(fs.IsPlainFile(u"c:\\out\\1.doc"));
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\out\\1.doc"));
}

}  // namespace
