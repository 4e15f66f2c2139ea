// SPDX-License-Identifier: MIT
#include "core/header_target.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/errors.h"
#include "support/scripted_ui.h"

namespace {

using platform::ErrorNumber;
using platform::PlatformError;
using testing_support::Utf8;

// A file system that only answers lookups, from a set of plain files or a function; it counts them.
// The choice of a target must not need anything else.
class LookupOnly : public platform::FileSystem {
  public:
    std::set<std::u16string> plainFiles;
    std::function<bool(const std::u16string&)> answer;  // overrides plainFiles when set
    long lookups = 0;

    bool IsPlainFile(const std::u16string& path) override {
        ++lookups;
        return answer ? answer(path) : plainFiles.count(path) > 0;
    }

    [[noreturn]] static void Unused() { throw PlatformError(ErrorNumber::Unexpected, u"unused"); }
    std::vector<std::u16string> FindPlainFiles(const std::u16string&) override { Unused(); }
    std::unique_ptr<platform::OpenedFile> OpenFile(const std::u16string&) override { Unused(); }
    void DeleteFile(const std::u16string&) override { Unused(); }
    void RenameFile(const std::u16string&, const std::u16string&) override { Unused(); }
    void ReplaceFile(const std::u16string&, const std::u16string&) override { Unused(); }
    std::unique_ptr<platform::OutputFile> CreateOrEmpty(const std::u16string&) override {
        Unused();
    }
    std::unique_ptr<platform::DirectorySync> OpenDirectorySync(const std::u16string&) override {
        Unused();
    }
    std::unique_ptr<platform::OutputDirectory> OpenOutputDirectory(const std::u16string&) override {
        Unused();
    }
    std::vector<std::u16string> Drives() override { Unused(); }
    std::u16string CurrentDrive() override { Unused(); }
    void SetCurrentDrive(const std::u16string&) override { Unused(); }
    std::u16string CurrentDirectory(const std::u16string&) override { Unused(); }
    void SetCurrentDirectory(const std::u16string&) override { Unused(); }
    std::vector<std::u16string> Subdirectories(const std::u16string&) override { Unused(); }
    std::string ToHost(const std::u16string&) override { Unused(); }
    std::u16string FromHost(const std::string&) override { Unused(); }
};

const std::u16string kOut = u"c:\\out\\";

TEST(HeaderTarget, TakesTheDerivedNameOrTheFirstFreeNumber) {
    struct Case {
        const char* what;
        std::set<std::u16string> existing;  // names in the output directory
        std::u16string headerName;
        std::u16string target;
    };
    const Case cases[] = {
        {"a free derived name", {}, u"GAME.doc", u"GAME.doc"},
        {"a derived name that is taken", {u"GAME.doc"}, u"GAME.doc", u"GAME.1"},
        {"numbers in place of the extension",
         {u"GAME.doc", u"GAME.1", u"GAME.2"},
         u"GAME.doc",
         u"GAME.3"},
        {"the first free number, not the next after the highest",
         {u"GAME.doc", u"GAME.2"},
         u"GAME.doc",
         u"GAME.1"},
        {"no derived name", {}, u"", u"1.doc"},
        {"no derived name, 1.doc to 9.doc taken",
         {u"1.doc", u"2.doc", u"3.doc", u"4.doc", u"5.doc", u"6.doc", u"7.doc", u"8.doc", u"9.doc"},
         u"",
         u"10.doc"},
        {"a derived name that is a number", {u"1.doc"}, u"1.doc", u"1.1"},
        {"a derived name of only the extension", {u".doc"}, u".doc", u".1"},
        {"numbers of other names do not count",
         {u"GAME.doc", u"GAMES.1", u"1.doc"},
         u"GAME.doc",
         u"GAME.1"},
    };
    for (const auto& c : cases) {
        LookupOnly fs;
        for (const auto& name : c.existing) fs.plainFiles.insert(kOut + name);
        EXPECT_EQ(Utf8(core::ChooseHeaderTarget(fs, kOut, c.headerName)), Utf8(kOut + c.target))
            << c.what;
    }
}

// The numbering ends whatever the lookups answer: a lookup that fails ends it with that failure,
// and a directory in which every number is taken ends it with an overflow.
TEST(HeaderTarget, TheNumberingAlwaysEnds) {
    struct Case {
        const char* what;
        std::u16string headerName;
        std::function<bool(const std::u16string&)> answer;
        ErrorNumber error;
        long lookups;
    };
    const auto notReady = [](const std::u16string&) -> bool {
        throw PlatformError(ErrorNumber::DiskNotReady);
    };
    int calls = 0;
    const auto failsOnThird = [&calls](const std::u16string&) -> bool {
        if (++calls == 3) throw PlatformError(ErrorNumber::DeviceIo);
        return true;
    };
    const auto allTaken = [](const std::u16string&) { return true; };
    const Case cases[] = {
        {"the first lookup fails", u"GAME.doc", notReady, ErrorNumber::DiskNotReady, 1},
        {"a lookup of a number fails", u"GAME.doc", failsOnThird, ErrorNumber::DeviceIo, 3},
        {"every number taken", u"GAME.doc", allTaken, ErrorNumber::Overflow,
         1 + core::kLastHeaderNumber},
        {"every number taken, no derived name", u"", allTaken, ErrorNumber::Overflow,
         core::kLastHeaderNumber},
    };
    for (const auto& c : cases) {
        LookupOnly fs;
        fs.answer = c.answer;
        calls = 0;
        try {
            const auto target = core::ChooseHeaderTarget(fs, kOut, c.headerName);
            ADD_FAILURE() << c.what << ": chose " << Utf8(target);
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), c.error) << c.what;
        }
        EXPECT_EQ(fs.lookups, c.lookups) << c.what;
    }
}

}  // namespace

namespace {

// Lookups and renames over a set of plain files; `beforeRename` may change the directory between
// the lookup and the rename, as another program could.
class RenamingFs : public LookupOnly {
  public:
    std::set<std::u16string> directories;
    std::function<void(const std::u16string& to)> beforeRename;

    void RenameFile(const std::u16string&, const std::u16string& to) override {
        if (beforeRename) beforeRename(to);
        if (plainFiles.count(to) > 0 || directories.count(to) > 0)
            throw PlatformError(ErrorNumber::FileExists, to);
        plainFiles.insert(to);
    }
};

const std::u16string kTemp = kOut + u"wp_hed.tmp";

core::HeaderNumbering::Lookup LookupsIn(RenamingFs& fs) {
    return [&fs](const std::u16string& path) { return fs.IsPlainFile(path); };
}

core::HeaderNumbering::Rename RenameIn(RenamingFs& fs) {
    return [&fs](const std::u16string& target) { fs.RenameFile(kTemp, target); };
}

// The names of a batch are those that a fresh search from 1 would give each block, while the
// lookups stay a few per block however many blocks share a name.
TEST(HeaderNumbering, GivesTheNamesOfAFreshSearchWithAFewLookupsPerBlock) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back(u"GAME.doc");
        names.push_back(u"");
        if (i % 7 == 0) names.push_back(u"3.doc");  // takes a number of the 1.doc family
        if (i % 11 == 0) names.push_back(u"TOOL.doc");
    }
    const std::set<std::u16string> existing = {kOut + u"GAME.doc", kOut + u"GAME.2",
                                               kOut + u"1.doc", kOut + u"5.doc"};
    RenamingFs fresh, carried;
    fresh.plainFiles = carried.plainFiles = existing;
    core::HeaderNumbering numbering;
    for (const auto& name : names) {
        const std::u16string expected = core::ChooseHeaderTarget(fresh, kOut, name);
        fresh.RenameFile(kTemp, expected);
        ASSERT_EQ(Utf8(numbering.Place(LookupsIn(carried), kOut, name, RenameIn(carried))),
                  Utf8(expected));
    }
    EXPECT_EQ(carried.plainFiles, fresh.plainFiles);
    EXPECT_LE(carried.lookups, 3 * static_cast<long>(names.size()));
}

TEST(HeaderNumbering, TheExclusiveRenameDecides) {
    {
        // A plain file made after the lookup is not replaced: the next number is taken.
        RenamingFs fs;
        fs.beforeRename = [&](const std::u16string& to) {
            if (to == kOut + u"GAME.doc" || to == kOut + u"GAME.1") fs.plainFiles.insert(to);
        };
        core::HeaderNumbering numbering;
        EXPECT_EQ(Utf8(numbering.Place(LookupsIn(fs), kOut, u"GAME.doc", RenameIn(fs))),
                  Utf8(kOut + u"GAME.2"));
        fs.beforeRename = {};
        EXPECT_EQ(Utf8(numbering.Place(LookupsIn(fs), kOut, u"GAME.doc", RenameIn(fs))),
                  Utf8(kOut + u"GAME.3"));
    }
    {
        // A directory of the name is no plain file: the rename's failure stands, and the next
        // block meets the same name again, as a fresh search would.
        RenamingFs fs;
        fs.directories = {kOut + u"1.doc"};
        core::HeaderNumbering numbering;
        for (int block = 0; block < 2; ++block) {
            try {
                numbering.Place(LookupsIn(fs), kOut, u"", RenameIn(fs));
                ADD_FAILURE() << "renamed onto a directory";
            } catch (const PlatformError& error) {
                EXPECT_EQ(error.number(), ErrorNumber::FileExists);
            }
        }
        EXPECT_TRUE(fs.plainFiles.empty());
        // Forgetting starts the search from 1 again, for files that may have gone meanwhile.
        fs.directories.clear();
        fs.plainFiles = {kOut + u"1.doc", kOut + u"2.doc"};
        EXPECT_EQ(Utf8(numbering.Place(LookupsIn(fs), kOut, u"", RenameIn(fs))),
                  Utf8(kOut + u"3.doc"));
        fs.plainFiles.erase(kOut + u"1.doc");
        numbering.Forget();
        EXPECT_EQ(Utf8(numbering.Place(LookupsIn(fs), kOut, u"", RenameIn(fs))),
                  Utf8(kOut + u"1.doc"));
    }
}

// A batch's numbering goes on from where it stood, up to the largest number the original counted
// to, and then ends with an overflow instead of wrapping or searching on.
TEST(HeaderNumbering, ReachesTheLastNumberThenOverflows) {
    RenamingFs fs;
    core::HeaderNumbering numbering;
    std::u16string last;
    for (std::int32_t n = 1; n <= core::kLastHeaderNumber; ++n) {
        last = numbering.Place(LookupsIn(fs), kOut, u"", RenameIn(fs));
    }
    EXPECT_EQ(Utf8(last), Utf8(kOut + u"32767.doc"));
    try {
        numbering.Place(LookupsIn(fs), kOut, u"", RenameIn(fs));
        ADD_FAILURE() << "a number past the last one";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
    }
    EXPECT_EQ(fs.plainFiles.size(), static_cast<std::size_t>(core::kLastHeaderNumber));
}

}  // namespace
