// SPDX-License-Identifier: MIT
// The newline conversion over temporary drives: line ends, progress, backups and the count.
#include <sys/stat.h>

#include <random>

#include "core/file_open.h"
#include "rewrite_fixture.h"

namespace {

using UiCall = testing_support::ScriptedUi::Call;
using namespace std::string_literals;
using testing_support::RewriteTest;
using Strings = std::vector<std::string>;

class FileOpen2Test : public RewriteTest {
  protected:
    void Convert(const std::u16string& name) { Run(core::FileOpen2, name); }
};

struct LineEndCase {
    const char* what;
    std::string read;
    std::string written;
};

// Each case is one file converted with the backup box off: it comes out as its lines, each with
// CR LF, the bytes of every line as they were; it counts, and no backup remains.
TEST_F(FileOpen2Test, EndsEveryLineWithCrLfAndKeepsItsBytes) {
    const LineEndCase cases[] = {
        {"CR alone", "a\rbb\rccc\r", "a\r\nbb\r\nccc\r\n"},
        {"CR LF throughout", "a\r\nbb\r\n", "a\r\nbb\r\n"},
        {"last line without end", "a\r\nb", "a\r\nb\r\n"},
        {"two CRs give an empty line", "A\r\rB", "A\r\n\r\nB\r\n"},
        {"LF alone is text", "a\nb\nc\n", "a\nb\nc\n\r\n"},
        {"CR LF LF", "a\r\n\nb", "a\r\n\nb\r\n"},
        {"empty file", "", ""},
        {"only a CR", "\r", "\r\n"},
        {"bytes that are no code page 932", "\x80\xa0\xfd\xfe\xff\r\x81\r\x87\x90\x81\x40\r",
         "\x80\xa0\xfd\xfe\xff\r\n\x81\r\n\x87\x90\x81\x40\r\n"},
        {"ESC, FF and other controls are text", "\x1b[2J\x0c\x01\x1a\x7f\r",
         "\x1b[2J\x0c\x01\x1a\x7f\r\n"},
        {"padding after the last line end stays", "a\rb\r\n\x1a\0\0\x1a"s,
         "a\r\nb\r\n\x1a\0\0\x1a"s},
        {"padding after a last line without end", "a\rb\0\x1a"s, "a\r\nb\r\n\0\x1a"s},
        {"a file of padding alone", "\x1a\0"s, "\x1a\0"s},
        {"lone lead byte at the end", "x\x81", "x\x81\r\n"},
    };
    ui.keepBackup = false;
    for (const auto& c : cases) {
        Put("song.txt", c.read);
        state.FileCount = 0;
        Convert(u"song.txt");
        EXPECT_EQ(Get("song.txt"), c.written) << c.what;
        EXPECT_EQ(state.FileCount, 1) << c.what;
        EXPECT_EQ(Names(), Strings{"song.txt"}) << c.what;
        EXPECT_EQ(PendingText(), "none") << c.what;
    }
}

TEST_F(FileOpen2Test, ShowsTheFileTheCountsAndTheBarInOrder) {
    Put("song.txt", std::string(5, 'a') + "\r" + std::string(193, 'b') + "\r");  // 200 bytes
    state.FileCount = 4;
    Convert(u"song.txt");
    EXPECT_EQ(ui.WithoutBarText(),
              (Strings{"SetFileLine:変更中のﾌｧｲﾙ: c:\\song.txt", "SetCountLine:変更ﾌｧｲﾙ数: 4",
                       "ResetBar", "SetBar:2", "SetBar:99", "SetBar:100", "KeepBackup",
                       "SetCountLine:変更ﾌｧｲﾙ数: 5"}));
    EXPECT_EQ(Get("song.bak"), std::string(5, 'a') + "\r" + std::string(193, 'b') + "\r");
}

// In a file of 200 bytes the first line gives 0.5 % (rounds to 0, the bar stays), 1.5 % or 2.5 %
// (both round to 2, ties to even); the second line leaves the file's two line ends uncounted.
TEST_F(FileOpen2Test, MovesTheBarOnlyWhenItsRoundedTextChanges) {
    const struct {
        std::size_t firstLine;
        Strings bar;
    } cases[] = {
        {1, {"SetBar:99", "SetBar:100"}},
        {3, {"SetBar:2", "SetBar:99", "SetBar:100"}},
        {5, {"SetBar:2", "SetBar:99", "SetBar:100"}},
        {0, {"SetBar:99", "SetBar:100"}},
    };
    for (const auto& c : cases) {
        ui.calls.clear();
        Put("song.txt",
            std::string(c.firstLine, 'a') + "\r" + std::string(198 - c.firstLine, 'b') + "\r");
        ui.keepBackup = false;
        Convert(u"song.txt");
        EXPECT_EQ(ui.Only({"SetBar"}), c.bar) << c.firstLine;
    }
    ui.calls.clear();
    Put("empty.txt", "");
    Convert(u"empty.txt");
    EXPECT_EQ(ui.Only({"SetBar"}), Strings{"SetBar:100"});
}

TEST_F(FileOpen2Test, AsksBeforeItOverwritesAnOlderBackup) {
    std::filesystem::create_directory(Host("data"));
    Put("data/song.txt", "new\r");
    Put("data/song.bak", "older backup");
    ui.yesNoAnswers = {core::kAnswerNo};
    Run(core::FileOpen2, u"data\\song.txt");
    EXPECT_EQ(
        ui.Only({"AskYesNo"}),
        Strings{"AskYesNo:C:\\DATA\\SONG.BAK\nこのファイルは既に存在します。\n\n上書きしますか？"});
    EXPECT_EQ(Get("data/song.txt"), "new\r");
    EXPECT_EQ(Get("data/song.bak"), "older backup");
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(PendingText(), "none");
    EXPECT_EQ(ui.Only({"SetBar", "KeepBackup"}), Strings{});
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 0");

    ui.yesNoAnswers = {core::kAnswerYes};
    Run(core::FileOpen2, u"data\\song.txt");
    EXPECT_EQ(Get("data/song.txt"), "new\r\n");
    EXPECT_EQ(Get("data/song.bak"), "new\r");
    EXPECT_EQ(state.FileCount, 1);
    EXPECT_EQ(PendingText(), "none");
}

// song.txt and song.doc share the backup name song.bak.
TEST_F(FileOpen2Test, TwoFilesSharingABackupNameMeetTheQuestionOnlyWhileBackupsAreKept) {
    Put("song.txt", "text\r");
    Put("song.doc", "doc\r");
    ui.keepBackup = true;
    ui.yesNoAnswers = {core::kAnswerYes};
    Convert(u"song.txt");
    Convert(u"song.doc");
    EXPECT_EQ(ui.Only({"AskYesNo"}).size(), 1u);
    EXPECT_EQ(Get("song.bak"), "doc\r");
    EXPECT_EQ(state.FileCount, 2);

    // With the box off there is no question; the older backup that the user let go is gone too.
    ui.calls.clear();
    state.FileCount = 0;
    ui.keepBackup = false;
    ui.yesNoAnswers = {core::kAnswerYes};  // for the older song.bak of the first file
    Convert(u"song.txt");
    Convert(u"song.doc");
    EXPECT_EQ(ui.Only({"AskYesNo"}).size(), 1u);
    EXPECT_EQ(Names(), (Strings{"song.doc", "song.txt"}));
    EXPECT_EQ(Get("song.txt"), "text\r\n");
    EXPECT_EQ(Get("song.doc"), "doc\r\n");
    EXPECT_EQ(state.FileCount, 2);
}

TEST_F(FileOpen2Test, CountsEveryFileItRewritesChangedOrNot) {
    ui.keepBackup = false;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Put(name, "line\r\nline\r\n");
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) Convert(name);
    EXPECT_EQ(state.FileCount, 3);
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 3");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(Get(name), "line\r\nline\r\n");
}

// The lines of any bytes, by the reading rule, joined again with CR LF.
std::string Converted(const std::string& bytes) {
    std::string out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\r', start);
        if (end == std::string::npos) end = bytes.size();
        out += bytes.substr(start, end - start) + "\r\n";
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n' && end < bytes.size()) ++start;
    }
    return out;
}

// Random bytes with many line ends, and a file of several MiB whose line ends straddle the
// reader's blocks.
TEST_F(FileOpen2Test, ConvertedBytesAreTheLinesJoinedWithCrLf) {
    std::mt19937 random(1303);
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i) {
        std::string bytes;
        const std::size_t size = random() % 300;
        for (std::size_t j = 0; j < size; ++j) {
            const unsigned r = random() % 8;
            // Text: no NUL, and no 0x1A that could end the file as its padding.
            const char c = static_cast<char>(random() % 256);
            bytes += r == 0 ? '\r' : r == 1 ? '\n' : (c == '\0' || c == '\x1a') ? 'z' : c;
        }
        files.push_back(bytes);
    }
    std::string big;
    for (std::size_t block = 1; block <= 3; ++block) {
        big.resize((block << 20) - 1, 'x');
        big += block == 2 ? "\r" : "\r\n";  // a CR as the last byte of a block, its LF in the next
    }
    big += std::string(1000, '\x82') + "\r\n\r";
    files.push_back(big);

    ui.keepBackup = false;
    for (const auto& bytes : files) {
        Put("song.txt", bytes);
        Convert(u"song.txt");
        ASSERT_EQ(Get("song.txt"), Converted(bytes)) << bytes.size() << " bytes";
        const std::string crlf = Converted(bytes);
        Put("song.txt", crlf);
        Convert(u"song.txt");
        ASSERT_EQ(Get("song.txt"), crlf) << "a CR LF file changed";
    }
    EXPECT_EQ(PendingText(), "none");
}

// x.bak is its own backup name: copying it onto itself would leave nothing to read from.
TEST_F(FileOpen2Test, LeavesAFileThatIsItsOwnBackupAlone) {
    Put("x.bak", "keep me\r");
    Convert(u"x.bak");
    EXPECT_EQ(Get("x.bak"), "keep me\r");
    EXPECT_EQ(Names(), Strings{"x.bak"});
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(error.Number(), platform::ErrorNumber::PathFileAccess) << PendingText();
    EXPECT_EQ(ui.Only({"AskYesNo", "KeepBackup", "SetBar"}), Strings{});
}

// Entries that the plain-file lookup does not see under the backup name: the exclusive copy
// refuses them, and the file stays as it was.
TEST_F(FileOpen2Test, LeavesTheFileWhenTheBackupNameIsTakenByAnythingElse) {
    const struct {
        const char* what;
        void (*make)(const std::filesystem::path&);
    } cases[] = {
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"dangling link",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("nowhere", p); }},
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Host("song.bak"));
        c.make(Host("song.bak"));
        Put("song.txt", "a\rb\r");
        error.Clear();
        Convert(u"song.txt");
        EXPECT_EQ(Get("song.txt"), "a\rb\r") << c.what;
        EXPECT_TRUE(error.IsPending()) << c.what;
        EXPECT_EQ(state.FileCount, 0) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(Host("song.bak")).type() ==
                      std::filesystem::file_type::regular,
                  false)
            << c.what;
    }
}

TEST_F(FileOpen2Test, StopsCountingAt32767WithAnOverflowPending) {
    Put("song.txt", "a\r");
    state.FileCount = 32767;
    ui.keepBackup = false;
    Convert(u"song.txt");
    EXPECT_EQ(Get("song.txt"), "a\r\n");
    EXPECT_EQ(state.FileCount, 32767);
    EXPECT_EQ(error.Number(), platform::ErrorNumber::Overflow) << PendingText();
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 32767");
}

// A window service that fails is a skipped step; the file is converted all the same.
TEST_F(FileOpen2Test, ConvertsTheFileWhenTheProgressWindowFails) {
    Put("song.txt", "a\rb\r");
    ui.failing = {UiCall::SetFileLine, UiCall::SetCountLine, UiCall::ResetBar, UiCall::SetBar,
                  UiCall::BarText};
    ui.keepBackup = false;
    Convert(u"song.txt");
    EXPECT_EQ(Get("song.txt"), "a\r\nb\r\n");
    EXPECT_EQ(state.FileCount, 1);
    EXPECT_EQ(error.Number(), platform::ErrorNumber::DeviceIo);

    // A keep-backup box that cannot be read keeps the backup.
    ui.failing = {UiCall::KeepBackup};
    Put("song.txt", "c\r");
    Convert(u"song.txt");
    EXPECT_EQ(Get("song.bak"), "c\r");
}

}  // namespace
