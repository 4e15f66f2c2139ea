// SPDX-License-Identifier: MIT
#pragma once
// The files of a drop from a file manager, which names them as URLs (a text/uri-list).
//
// A file URL carries the host's bytes percent-encoded; they are decoded to bytes and to nothing
// else, so a name in Shift_JIS bytes arrives as the host holds it. Only local files count: a drop
// that holds any other URL is no drop of files.
#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The absolute host paths of a text/uri-list, in its order; nothing when it holds no URL or one
// that is not a local file (another scheme, another host, a relative path, a byte 0).
std::optional<std::vector<std::string>> HostPathsOfUriList(const QByteArray& uriList);

}  // namespace ui
