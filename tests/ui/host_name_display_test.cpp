// SPDX-License-Identifier: MIT
// How texts that name files are shown: each Shift_JIS name as its characters, whatever surrounds
// it, and everything else as it is.
#include "ui/host_name_display.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/file_system.h"

namespace {

// ソフト.txt as the view holds it when the host name is Shift_JIS: its second byte is a
// backslash, and no byte of it but the ASCII ones is UTF-8.
const std::u16string kSoft = platform::HostNameToText("\x83\x5c\x83\x74\x83\x67.txt");
// ﾃﾞｰﾀ in half-width katakana: its middle two bytes happen to be valid UTF-8 (U+07B0); the name
// is shown as a whole regardless. ﾃﾞｰ ends in those two bytes.
const std::u16string kData = platform::HostNameToText("\xc3\xde\xb0\xc0");
const std::u16string kDe = platform::HostNameToText("\xc3\xde\xb0");

TEST(DisplayText, EachShiftJisNameShowsItsCharactersTheRestStaysAsItIs) {
    struct Case {
        const char* name;
        std::u16string text;
        QString shown;
    };
    const Case cases[] = {
        {"the progress window's file line", u"変更中のﾌｧｲﾙ: c:\\work\\" + kSoft,
         QStringLiteral("変更中のﾌｧｲﾙ: c:\\work\\ソフト.txt")},
        {"the overwrite question", u"C:\\WORK\\" + kSoft + u"\nこのファイルは既に存在します。",
         QStringLiteral("C:\\WORK\\ソフト.txt\nこのファイルは既に存在します。")},
        {"in corner brackets", u"「c:\\" + kSoft + u"」\nファイルが見つかりません。",
         QStringLiteral("「c:\\ソフト.txt」\nファイルが見つかりません。")},
        {"a folder and a file of Shift_JIS names, a colon after",
         u"c:\\" + kData + u"\\" + kSoft + u": 開けません",
         QStringLiteral("c:\\ﾃﾞｰﾀ\\ソフト.txt: 開けません")},
        {"a name that ends in bytes that look like UTF-8", u"c:\\" + kDe + u"\n",
         QStringLiteral("c:\\ﾃﾞｰ\n")},
        {"a name that begins a line", kSoft + u" を作りました",
         QStringLiteral("ソフト.txt を作りました")},
        {"two paths on two lines", u"c:\\" + kSoft + u"\n残っています: c:\\" + kData,
         QStringLiteral("c:\\ソフト.txt\n残っています: c:\\ﾃﾞｰﾀ")},
        {"UTF-8 names and no escapes", u"「c:\\歌\\a.txt」", QStringLiteral("「c:\\歌\\a.txt」")},
        {"a backslash byte in a UTF-8 name",
         u"c:\\a\xDC5C"
         u"b.txt",
         QStringLiteral("c:\\a\\b.txt")},
        {"a byte that is no code page 932", u"c:\\" + platform::HostNameToText("a\xa0\xfd"),
         QStringLiteral("c:\\a\uF8F0\uF8F1")},
        {"a lead byte without its trail", u"c:\\" + platform::HostNameToText("a\x83"),
         QStringLiteral("c:\\a\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::DisplayText(c.text), c.shown);
    }
}

TEST(DisplayText, APathShowsAsDisplayPathShowsIt) {
    const std::u16string path = u"c:\\" + kData + u"\\歌\\" + kSoft;
    EXPECT_EQ(ui::DisplayText(path), ui::DisplayPath(path));
}

}  // namespace
