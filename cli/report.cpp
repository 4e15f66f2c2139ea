// SPDX-License-Identifier: MIT
#include "cli/report.h"

#include <cerrno>
#include <csignal>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"

namespace cli {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& to, unsigned char byte) {
    to += "\\x";
    to += kHex[byte >> 4];
    to += kHex[byte & 0xF];
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there begins none.
std::size_t Utf8Length(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards only codes past U+10FFFF, so
    // neither group starts a sequence. E3 81 82 is three bytes long and starts with code 0x3.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, lowest = 0x80, code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, lowest = 0x800, code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, lowest = 0x10000, code = first & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop reads on, so a sequence cut off by the end of the string counts as
    // invalid.
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The byte pattern alone lets through E0 80 80 (code 0, below 0x800), ED A0 80 (the surrogate
    // 0xD800) and F4 90 80 80 (0x110000); these are refused here.
    if (code < lowest || code > 0x10FFFF || surrogate) return 0;
    return length;
}

// U+0080 to U+009F are C2 80 to C2 9F in UTF-8. The length is tested first, so the second byte is
// known to be there.
bool IsC1Control(const std::string& bytes, std::size_t at, std::size_t length) {
    return length == 2 && static_cast<unsigned char>(bytes[at]) == 0xC2 &&
           static_cast<unsigned char>(bytes[at + 1]) <= 0x9F;
}

// Bytes from 0x80 up are copied as they are, so the caller must pass valid UTF-8 for the line to
// be valid JSON; JsonLine runs other bytes through Escaped first.
void AppendJsonString(std::string& to, const std::string& utf8) {
    to += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            to += '\\';
            to += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            to += "\\u00";
            to += kHex[byte >> 4];
            to += kHex[byte & 0xF];
        } else {
            to += c;
        }
    }
    to += '"';
}

bool IsPlainAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

}  // namespace

// The names serve as the first column, as the status in JSON and as the keys of the JSON total, so
// changing one changes the output format.
const char* StatusName(Status status) {
    switch (status) {
        case Status::Changed:
            return "changed";
        case Status::Unchanged:
            return "unchanged";
        case Status::Created:
            return "created";
        case Status::Ignored:
            return "ignored";
        case Status::Skipped:
            return "skipped";
        case Status::Failed:
            return "failed";
        case Status::Interrupted:
            return "interrupted";
    }
    return "failed";
}

std::string Escaped(const std::string& bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        // A run of printable ASCII, most of a path, goes over as it is, at once.
        if (IsPlainAscii(bytes[at])) {
            std::size_t end = at + 1;
            while (end < bytes.size() && IsPlainAscii(bytes[end])) ++end;
            shown.append(bytes, at, end - at);
            at = end;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Zero means the byte begins no character: it is written as \xHH and the scan goes on at
        // the next byte, so FF 41 gives \xffA.
        const std::size_t length = Utf8Length(bytes, at);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F || IsC1Control(bytes, at, length)) {
            // A C1 control is escaped byte by byte, as any byte that stands for no character.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                AppendHex(shown, static_cast<unsigned char>(bytes[at + i]));
        } else {
            shown.append(bytes, at, length);
        }
        at += std::max<std::size_t>(length, 1);
    }
    return shown;
}

bool IsUtf8(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8Length(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string TextBytes(const std::u16string& text) {
    std::u16string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == u'\n' || trimmed.back() == u'\r'))
        trimmed.pop_back();
    try {
        // Escaped bytes of a host name in the text (a path in a description) become those bytes.
        return platform::TextToHostName(trimmed);
    } catch (const platform::PlatformError&) {
        std::string bytes;
        // The fallback keeps ASCII and puts one ? for each other UTF-16 unit, so a character made
        // of a surrogate pair gives two.
        for (const char16_t c : trimmed) bytes += c < 0x80 ? static_cast<char>(c) : '?';
        return bytes;
    }
}

std::string JsonLine(const FileLine& line) {
    std::string json = "{\"status\":";
    AppendJsonString(json, StatusName(line.status));
    if (IsUtf8(line.host)) {
        json += ",\"path\":";
        AppendJsonString(json, line.host);
    } else {
        json += ",\"path_bytes\":";
        // The escaped text is then quoted for JSON, which doubles its backslashes: the bytes 61 FF
        // go out as "a\\xff", and a JSON parser reads a\xff. The separate key tells the reader
        // that there are escapes to undo.
        AppendJsonString(json, Escaped(line.host));
    }
    json += ",\"detail\":";
    AppendJsonString(json, IsUtf8(line.detail) ? line.detail : Escaped(line.detail));
    if (!line.reason.empty()) {
        json += ",\"reason\":";
        AppendJsonString(json, line.reason);
    }
    if (line.count) json += ",\"count\":" + std::to_string(*line.count);
    json += '}';
    return json;
}

void Report::Line(const FileLine& given) {
    // An empty hiddenHost_ means no name is to be replaced; without that test a line with an empty
    // host would match it.
    if (!hiddenHost_.empty() && given.host == hiddenHost_) {
        FileLine shown = given;
        shown.host = shownAs_;
        Print(shown);
    } else {
        Print(given);
    }
}

void Report::Print(const FileLine& line) {
    // Counted before any return, so the counts behind AllHandled include lines that quiet or a
    // gone reader suppresses. Lines are counted, not files: a file with two failed lines adds two.
    ++counts_[static_cast<int>(line.status)];
    if (closed_) return;
    const bool always = line.status == Status::Failed || line.status == Status::Skipped ||
                        line.status == Status::Interrupted;
    if (quiet_ && !always) return;
    progress_.Clear();
    if (json_) {
        std::fprintf(out_, "%s\n", JsonLine(line).c_str());
    } else {
        std::fprintf(out_, "%s\t%s\t%s\n", StatusName(line.status), Escaped(line.host).c_str(),
                     Escaped(line.detail).c_str());
    }
    if (holding_) {
        waiting_ = true;
    } else {
        Flush();
    }
}

void Report::SendLines() {
    if (!waiting_) return;
    waiting_ = false;
    Flush();
}

void Report::Flush() {
    errno = 0;
    if (std::fflush(out_) == 0 || errno != EPIPE) return;
    closed_ = true;
    platform::RecordInterrupt(SIGPIPE);
}

void Report::Summary(std::size_t files) {
    // Comes before the quiet test, so the progress line goes even when no total is written.
    progress_.Clear();
    if (quiet_ || closed_) return;
    if (json_) {
        std::string json = "{\"status\":\"total\",\"files\":" + std::to_string(files);
        for (int i = 0; i < kStatusCount; ++i) {
            json += ",\"";
            // Takes the enumerators as 0 to kStatusCount - 1, the same indexes Print counts under;
            // a new status must raise kStatusCount, or Print would count past the end of counts_.
            json += StatusName(static_cast<Status>(i));
            json += "\":" + std::to_string(counts_[i]);
        }
        std::fprintf(out_, "%s}\n", json.c_str());
        Flush();
        return;
    }
    std::fprintf(out_,
                 "total\t%zu files\tchanged %zu, unchanged %zu, created %zu, ignored %zu, "
                 "skipped %zu, failed %zu, interrupted %zu\n",
                 files, Count(Status::Changed), Count(Status::Unchanged), Count(Status::Created),
                 Count(Status::Ignored), Count(Status::Skipped), Count(Status::Failed),
                 Count(Status::Interrupted));
    // Flushed even while lines are held, so lines still waiting go out with the total.
    Flush();
}

}  // namespace cli
