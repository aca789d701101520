#pragma once
// The one choice between the Russian and the English texts. Decided once, on first use, from the
// system language (Russian, Belarusian and Ukrainian give Russian), or from --lang, and then fixed
// for the rest of the run (the engine's services keep it): a text shown early and one shown later
// never disagree.

#include <optional>
#include <string_view>

namespace Core {

class Language {
public:
    static bool IsRussian();

    // The --lang choice for this run. Must come before the first IsRussian(); afterwards the
    // language is fixed and this throws std::logic_error.
    static void Override(bool isRussian);

    // The player's choice in the settings, made between two levels: texts chosen from then on
    // use it, and a level never shows both languages.
    static void Switch(bool isRussian) { State() = isRussian; }

    // The system language as the platform reports it now: the first set of LC_ALL, LC_MESSAGES
    // and LANG, else the first entry of LANGUAGE; unset or "C" reads as English.
    static bool SystemIsRussian();
    // "ru", "be_BY.UTF-8", "uk-UA", "ukr"... -> true; any other language -> false.
    static bool IsRussianLocale(std::string_view locale);

private:
    static std::optional<bool>& State();
};

}  // namespace Core
