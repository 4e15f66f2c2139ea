// SPDX-License-Identifier: MIT
// The host view's output directory: the files it makes are at once what its lookups and the view's
// see, under any letter case, although it never stats the directory around its own changes; an
// entry that another program makes meanwhile is never replaced, and is seen once a rename met it.
#include "platform/output_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "support/temp_drives.h"

namespace {

using platform::ErrorNumber;
using platform::PlatformError;

void Make(platform::OutputDirectory& out, const std::u16string& target, const std::string& text) {
    auto file = out.CreateNew(u"wp_hed.tmp");
    file->Output().Write(text.data(), text.size());
    file->Output().FinishUnsynced();
    file->RenameTo(target);
}

TEST(OutputDirectory, ItsOwnFilesAreSeenAtOnceUnderAnyCase) {
    testing_support::TempDrives drives;
    drives.MakeDir(u"c:\\out");
    drives.Write(u"c:\\out\\old.doc", "old");
    auto out = drives.Fs().OpenOutputDirectory(u"c:\\out\\");
    // The first lookup reads the listing; the files made after it are added to it.
    EXPECT_TRUE(out->IsPlainFile(u"c:\\out\\OLD.doc"));
    Make(*out, u"c:\\out\\GAME.doc", "game");
    Make(*out, u"c:\\out\\B.doc", "b");

    for (const char16_t* path :
         {u"c:\\out\\GAME.doc", u"c:\\out\\game.DOC", u"c:\\out\\b.doc", u"c:\\out\\old.doc"}) {
        EXPECT_TRUE(out->IsPlainFile(path));
        EXPECT_TRUE(drives.Fs().IsPlainFile(path));
    }
    EXPECT_FALSE(out->IsPlainFile(u"c:\\out\\wp_hed.tmp")) << "renamed away";
    EXPECT_FALSE(out->IsPlainFile(u"c:\\out\\C.doc"));
    EXPECT_EQ(drives.Read(u"c:\\out\\GAME.doc"), "game");
}

TEST(OutputDirectory, AnEntryMadeMeanwhileIsNeverReplaced) {
    testing_support::TempDrives drives;
    drives.MakeDir(u"c:\\out");
    auto out = drives.Fs().OpenOutputDirectory(u"c:\\out\\");
    EXPECT_FALSE(out->IsPlainFile(u"c:\\out\\GAME.doc"));
    Make(*out, u"c:\\out\\FIRST.doc", "first");
    drives.Write(u"c:\\out\\game.doc", "another program's");

    auto file = out->CreateNew(u"wp_hed.tmp");
    file->Output().Write("mine", 4);
    file->Output().FinishUnsynced();
    for (const char16_t* target : {u"c:\\out\\game.doc", u"c:\\out\\GAME.doc"}) {
        try {
            file->RenameTo(target);
            ADD_FAILURE() << "renamed over another program's file";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::FileExists);
        }
        // The failed rename showed the listing stale: the lookup reads the directory again.
        EXPECT_TRUE(out->IsPlainFile(target));
    }
    EXPECT_EQ(drives.Read(u"c:\\out\\game.doc"), "another program's");
    file->RenameTo(u"c:\\out\\GAME.1");
    EXPECT_EQ(drives.Read(u"c:\\out\\GAME.1"), "mine");
}

}  // namespace
