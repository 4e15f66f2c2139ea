// SPDX-License-Identifier: MIT
// The table of the three operations: each mode number finds its own row, the rows stand in the
// order of their numbers (the main window's frames take them by position), and only the header
// files ask for an output directory.
#include "core/operations.h"

#include <gtest/gtest.h>

#include "core/file_open.h"

namespace {

TEST(Operations, EachModeFindsItsOwnOperation) {
    struct Case {
        std::int16_t mode;
        std::u16string_view title;
        bool needsOutDir;
        void (*run)(core::BatchContext&, std::u16string&);
    };
    const Case cases[] = {
        {core::mode::WrdFix, u"WRDﾌｧｲﾙの修正", false, core::FileOpen1},
        {core::mode::NewlineConversion, u"改行ｺｰﾄﾞの変更", false, core::FileOpen2},
        {core::mode::HeaderFiles, u"ﾍｯﾀﾞﾌｧｲﾙ作成", true, core::FileOpen3},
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
        EXPECT_EQ(found->run, c.run);
    }
}

TEST(Operations, OtherNumbersNameNone) {
    for (const std::int16_t mode : {0, -1, 4, 32767}) {
        EXPECT_EQ(core::OperationOf(mode), nullptr) << mode;
    }
}

}  // namespace
