// SPDX-License-Identifier: MIT
#pragma once
// A generated communication log for the benchmarks: download screens with a list, paging
// prompts, the description and the processing menu, with other screens in between.
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace bench {

inline std::string Sj(std::u16string_view text) {
    return platform::cp932::Encode(text);
}

inline std::string Number(long value) {
    return std::to_string(value);
}

// Without start lines the scan reads and classifies every line of the same screens but makes no
// file.
inline std::string GenerateLog(long blocks, bool withStartLines) {
    const std::string crlf = "\r\n";
    const std::string more = "more>" + crlf;
    const std::string start = Sj(withStartLines ? u"補足説明：" : u"補足説明:") + crlf;
    const std::string menu = Sj(u"処理 (1:ダウンロード  S:次データ  E:終了)") + crlf;
    const std::string protocol = Sj(u"プロトコル (1:XMODEM  2:BPLUS  E:終了)") + crlf;
    const std::string paging = Sj(u"番号 (改行で次頁)") + crlf;
    const std::string prompt = Sj(u"＞") + crlf;
    const std::string listLine = Sj(u"  シューティングゲーム集  ＳＴＡＲＦＯＲＣＥ  (1995/03/01)");
    const std::string body =
        Sj(u"    縦スクロールのシューティングゲームです。全８面、ボス戦あり。");
    const std::string message = Sj(u"＃会議室  今日の書き込みへの返事です。よろしくお願いします。");

    std::string log;
    for (long i = 0; i < blocks; ++i) {
        // Some names repeat (numbered in place of the extension); one block in a thousand names no
        // file at all (numbered 1.doc, 2.doc, ...).
        const std::string name = "GM" + Number(i % 25000);
        const bool named = i % 1000 != 999;
        for (int k = 0; k < 8; ++k) log += "  " + Number(k + 1) + listLine + crlf;
        log += paging + more + prompt;
        log += Sj(u"＞RE ") + Number(i % 20 + 1) + crlf;
        log += start;
        log += Sj(u"  Version 1.00  (1995/03/01)") + crlf;
        if (named)
            log += Sj(u"  ファイル名: ") + name + ".LZH   (" + Number(10000 + i) + " bytes)" + crlf;
        log += crlf;
        for (int k = 0; k < 5; ++k) log += body + crlf;
        log += more;
        log += Sj(u"  【動作環境】PC-9801 シリーズ") + crlf;
        log += menu + "1" + crlf + protocol + "2" + crlf;
        log += Sj(u"－ダウンロード開始－") + crlf + Sj(u"－ダウンロード終了－") + crlf;
        for (int k = 0; k < 6; ++k) log += message + crlf;
        log += more;
    }
    return log;
}

}  // namespace bench
