// SPDX-License-Identifier: MIT
#pragma once
// How the file-open dialog shows a name of the file-system view to the user.
//
// The view holds a host name as text in which every byte that is not valid UTF-8 stands as an
// escape. A name without such bytes is shown as it is; any other name is shown as its bytes read
// as code page 932, since names unpacked from the period's archives are Shift_JIS. Showing never
// changes which file a name stands for: the dialog hands back the view's text, not what it showed.
#include <QString>
#include <string>

namespace ui {

QString DisplayName(const std::u16string& viewName);
// A drive path shown name by name, each as DisplayName shows it: a folder of UTF-8 names can hold
// a Shift_JIS-named one, and each is read in its own way.
QString DisplayPath(const std::u16string& viewPath);
// A text meant for a person that may name files (a question, a report, the progress window's
// file line): each name in it that holds byte escapes is shown as DisplayName shows it, the rest
// of the text as it is. A name runs from the backslash before it to the next backslash, line break
// or blank after its last escape, or to a sign that no name of the view holds (a colon, a closing
// corner bracket); a name that begins a line begins after the blank or the sign before it.
QString DisplayText(const std::u16string& text);

// Letters folded for comparing what the user typed with what the dialog shows: ASCII letters only,
// as the view ignores their case and no other.
QString FoldForMatching(const QString& text);

}  // namespace ui
