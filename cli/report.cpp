// SPDX-License-Identifier: MIT
#include "cli/report.h"

#include <cerrno>
#include <csignal>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"

namespace cli {

namespace {

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

std::string EscapeControls(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControl(byte)) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

const char* StatusName(Status status) {
    switch (status) {
        case Status::Changed:
            return "changed";
        case Status::Unchanged:
            return "unchanged";
        case Status::Created:
            return "created";
        case Status::Skipped:
            return "skipped";
        case Status::Failed:
            return "failed";
        case Status::Ignored:
            return "ignored";
        case Status::Interrupted:
            return "interrupted";
    }
    return "failed";
}

std::string ShownPath(const std::string& host) {
    return EscapeControls(host);
}

std::string OneLine(const std::u16string& text) {
    std::u16string joined;
    for (const char16_t c : text) {
        if (c == u'\n') {
            joined += u" / ";
        } else {
            joined += c;
        }
    }
    while (joined.size() >= 3 && joined.compare(joined.size() - 3, 3, u" / ") == 0) {
        joined.resize(joined.size() - 3);
    }
    std::string bytes;
    try {
        // Escaped bytes of a host name in the text (a path in a description) become those bytes.
        bytes = platform::TextToHostName(joined);
    } catch (const platform::PlatformError&) {
        for (const char16_t c : joined) bytes += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return EscapeControls(bytes);
}

void Report::Line(Status status, const std::string& host, const std::string& detail) {
    ++counts_[static_cast<int>(status)];
    if (closed_) return;
    if (quiet_ && status != Status::Failed && status != Status::Skipped &&
        status != Status::Interrupted) {
        return;
    }
    progress_.Clear();
    std::fprintf(out_, "%s\t%s\t%s\n", StatusName(status), ShownPath(host).c_str(), detail.c_str());
    Flush();
}

void Report::Flush() {
    errno = 0;
    if (std::fflush(out_) == 0 || errno != EPIPE) return;
    closed_ = true;
    platform::RecordInterrupt(SIGPIPE);
}

void Report::Summary(std::size_t files) {
    progress_.Clear();
    if (quiet_ || closed_) return;
    std::fprintf(
        out_, "total\t%zu files\tchanged %zu, unchanged %zu, created %zu, skipped %zu, failed %zu",
        files, Count(Status::Changed), Count(Status::Unchanged), Count(Status::Created),
        Count(Status::Skipped), Count(Status::Failed));
    // Files passed over by a rule are counted where there are any.
    if (Count(Status::Ignored) > 0) std::fprintf(out_, ", ignored %zu", Count(Status::Ignored));
    if (Count(Status::Interrupted) > 0) {
        std::fprintf(out_, ", interrupted %zu", Count(Status::Interrupted));
    }
    std::fputc('\n', out_);
    Flush();
}

}  // namespace cli
