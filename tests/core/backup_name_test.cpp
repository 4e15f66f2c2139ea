// SPDX-License-Identifier: MIT
#include "core/backup_name.h"

#include <gtest/gtest.h>

#include "core/overwrite_question.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Utf8;

// Only the file name's first dot counts; the directory's dots never do.
TEST(BackupName, ReplacesFromTheFileNamesFirstDot) {
    // A name without a dot gets the ending appended, and ".profile" has its first dot at the very
    // start, so nothing is left before ".bak". A path that ends in .bak may map to itself, as
    // x.bak does; a caller has to check for that before it writes a backup.
    const struct {
        const char16_t* path;
        const char16_t* backup;
    } cases[] = {
        {u"c:\\data\\song.txt", u"c:\\data\\song.bak"},
        {u"c:\\data\\a.b.c", u"c:\\data\\a.bak"},
        {u"c:\\data\\readme", u"c:\\data\\readme.bak"},
        {u"c:\\old.dir\\readme", u"c:\\old.dir\\readme.bak"},
        {u"c:\\data\\name.", u"c:\\data\\name.bak"},
        {u"c:\\data\\.profile", u"c:\\data\\.bak"},
        {u"c:\\song.txt", u"c:\\song.bak"},
        {u"c:\\data\\x.bak", u"c:\\data\\x.bak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(core::BackupName(c.path)), Utf8(c.backup)) << Utf8(c.path);
    }
}

TEST(OverwriteQuestion, NamesTheBackupInUpperCaseThenAsks) {
    // Both sides are turned into UTF-8, which keeps a failure readable.
    EXPECT_EQ(Utf8(core::OverwriteQuestionText(u"c:\\data\\song.bak")),
              "C:\\DATA\\SONG.BAK\nこのファイルは既に存在します。\n\n上書きしますか？");
}

}  // namespace
