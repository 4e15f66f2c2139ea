// SPDX-License-Identifier: MIT
#include "ui/dropped_files.h"

#include <string_view>

namespace ui {

namespace {

// Turns the text of a text/uri-list into host paths. HostPathsOfUriList cuts it into lines,
// HostPathOf takes the path out of each URL, and PercentDecoded turns escapes into bytes with
// HexValue, which gives -1 for a character that is no hex digit. One URL that fails makes the
// entire result empty, so a caller gets the full list or nothing.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The prefix must be given in lower case, as just the letters of text are lowered: FILE: in the
// text matches the prefix file:.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

// "%41" is the byte 0x41; a percent sign not followed by two hex digits stands for itself.
std::string PercentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: for %41 alone, 0 + 2 < 3 holds, while %4 at the
        // end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// The host path of one file URL: file:///path, file://localhost/path or file:/path.
std::optional<std::string> HostPathOf(std::string_view uri) {
    if (!StartsWithNoCase(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The size test makes the prefix test an equality, so localhost.example is refused.
        const bool thisHost =
            host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
        if (!thisHost) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    std::string path = PercentDecoded(rest);
    // Tested after decoding, since %00 turns into a byte 0 there.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::vector<std::string>> HostPathsOfUriList(const QByteArray& uriList) {
    std::vector<std::string> paths;
    const std::string_view text(uriList.constData(), static_cast<std::size_t>(uriList.size()));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Lines may end in CR LF; a CR left on would become part of the path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;  // comments, as the format has them
        std::optional<std::string> path = HostPathOf(line);
        if (!path) return std::nullopt;
        paths.push_back(std::move(*path));
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

}  // namespace ui
