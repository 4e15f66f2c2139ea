// SPDX-License-Identifier: MIT
#pragma once
// The language devezar-batch speaks: Japanese, the window's, when the locale names it, English
// otherwise. The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as the
// C library decides which messages to give.
#include <string>

namespace cli {

enum class Language { English, Japanese };

// The language the variables name; each may be null (unset).
Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang);

// The language of this process's environment.
Language LanguageOfEnvironment();

// A sentence of the program in both languages, said in one.
struct Wording {
    std::string english;
    std::string japanese;

    const std::string& In(Language language) const {
        return language == Language::Japanese ? japanese : english;
    }
};

}  // namespace cli
