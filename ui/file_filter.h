// SPDX-License-Identifier: MIT
#pragma once
// Filter lists of the file-open dialog: "description|pattern|description|pattern..." with
// patterns separated by semicolons, turned into Qt name filters that match whatever the letter
// case of the file names (on a POSIX host song.WRD and song.wrd are both WRD files).
#include <QString>
#include <QStringList>
#include <string>

namespace ui {

// "*.wrd" becomes "*.[wW][rR][dD]"; characters that are not Latin letters stay as they are.
QString CaseInsensitivePattern(const QString& pattern);

// One name filter per description and pattern pair: the description, then the patterns in
// parentheses, as Qt's file dialog reads them. A description without a pattern is left out.
QStringList NameFiltersFromPipes(const std::u16string& filter);

}  // namespace ui
