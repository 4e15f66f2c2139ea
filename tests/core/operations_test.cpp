// SPDX-License-Identifier: MIT
// The table of the three operations: each mode number finds its own row, the rows stand in the
// order of their numbers (the main window's frames take them by position), each row's procedure
// does the work its title names, and the one that writes files of its own into the output
// directory is the one that asks for that directory.
#include "core/operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_open.h"
#include "core/rewrite_fixture.h"
#include "platform/cp932.h"

namespace {

TEST(Operations, EachModeFindsItsOwnOperation) {
    struct Case {
        std::int16_t mode;
        std::u16string_view title;
        bool needsOutDir;
    };
    const Case cases[] = {
        {core::mode::WrdFix, u"WRDﾌｧｲﾙの修正", false},
        {core::mode::NewlineConversion, u"改行ｺｰﾄﾞの変更", false},
        {core::mode::HeaderFiles, u"ﾍｯﾀﾞﾌｧｲﾙ作成", true},
    };
    ASSERT_EQ(core::Operations().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.mode, static_cast<std::int16_t>(i + 1)) << "the modes are numbered from 1";
        const core::Operation* found = core::OperationOf(c.mode);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, &core::Operations()[i]);
        EXPECT_EQ(found->mode, c.mode);
        EXPECT_TRUE(found->title == c.title);
        EXPECT_EQ(found->needsOutDir, c.needsOutDir);
    }
}

// One file that each operation changes in its own way: a WRD command, CR line ends, and a header
// block of a log.
class OperationsWork : public testing_support::RewriteTest {};

TEST_F(OperationsWork, EachRowsProcedureDoesTheWorkOfItsTitle) {
    const std::string start = platform::cp932::Encode(u"補足説明：");
    const std::string end = platform::cp932::Encode(u"処理 (1:ダウンロード  S:次データ  E:終了)");
    const std::string input = "@LOCATE(1,2)\r" + start + "\rGAME.LZH\r" + end + "\r";
    std::filesystem::create_directories(Host("out"));
    state.OutDir = u"c:\\out\\";
    ui.keepBackup = false;
    for (const core::Operation& operation : core::Operations()) {
        SCOPED_TRACE(operation.mode);
        Put("log.txt", input);
        std::filesystem::remove_all(Host("out"));
        std::filesystem::create_directories(Host("out"));
        state.Mode = operation.mode;
        Run(operation.run, u"log.txt");
        const bool headersMade = !std::filesystem::is_empty(Host("out"));
        EXPECT_EQ(operation.needsOutDir, headersMade)
            << "only the operation that asks for the output directory writes into it";
        switch (operation.mode) {
            case core::mode::WrdFix:
                EXPECT_EQ(Get("log.txt").substr(0, 14), "@LOCATE(2;1)\r\n");
                break;
            case core::mode::NewlineConversion:
                EXPECT_EQ(Get("log.txt"),
                          "@LOCATE(1,2)\r\n" + start + "\r\nGAME.LZH\r\n" + end + "\r\n");
                break;
            case core::mode::HeaderFiles:
                EXPECT_EQ(Get("log.txt"), input) << "the log is only read";
                break;
            default:
                ADD_FAILURE() << "a row of an unknown mode";
        }
    }
}

TEST(Operations, OtherNumbersNameNone) {
    for (const std::int16_t mode : {0, -1, 4, 32767}) {
        EXPECT_EQ(core::OperationOf(mode), nullptr) << mode;
    }
}

}  // namespace
