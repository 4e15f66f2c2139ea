// SPDX-License-Identifier: MIT
#include "ui/file_filter.h"

namespace ui {

QString CaseInsensitivePattern(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        const bool latinLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (latinLetter) {
            out += u'[';
            out += c.toLower();
            out += c.toUpper();
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QStringList NameFiltersFromPipes(const std::u16string& filter) {
    const QStringList parts = QString::fromStdU16String(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            patterns << CaseInsensitivePattern(p.trimmed());
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

}  // namespace ui
