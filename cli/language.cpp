// SPDX-License-Identifier: MIT
#include "cli/language.h"

#include <cstdlib>
#include <string_view>

namespace cli {

// Picks the message language from the first locale variable that has a value; the choice is kept
// apart from the reading of the environment, so it depends on its arguments alone.
Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0') continue;
        // "ja", "ja_JP.UTF-8", "ja_JP@variant": the language is the part before '_', '.', '@'.
        const std::string_view name(value);
        const std::string_view language = name.substr(0, name.find_first_of("_.@"));
        // The first value set decides even when it is not Japanese: LC_ALL=C with LANG=ja_JP gives
        // English.
        return language == "ja" ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language LanguageOfEnvironment() {
    return LanguageOf(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace cli
