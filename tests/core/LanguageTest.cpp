/*
 * Checks how the game picks between Russian and its other language: from a locale string, from the
 * environment, from an explicit override and from the command line. The first two are recomputed
 * at each call, while the language in use is decided once per Engine::Services and then kept. The
 * fixture therefore gives each test cleared locale variables and its own services. The last test
 * starts the whole game several times and reads the language from inside each run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "core/Language.h"
#include "engine/scene/Services.h"

namespace {

using Core::Language;

// Sets the locale variables for one test and puts the old ones back; the test's own services
// hold its decision, so no test sees another's language.
class LanguageEnvironment : public ::testing::Test {
protected:
    // These are the variables that are cleared and restored. A variable outside this list that a
    // test passes to Set would stay set for later tests.
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

    LanguageEnvironment() {
        for (const char* name : Names) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // from getenv. A variable that was not set gets no entry, so the destructor can tell
            // it from one that was set but empty.
            if (const char* value = std::getenv(name)) _saved[name] = value;
            unsetenv(name);
        }
    }
    ~LanguageEnvironment() override {
        for (const char* name : Names) {
            auto it = _saved.find(name);
            if (it != _saved.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    void Set(std::map<std::string, std::string> values) {
        // Clearing first keeps one table row's variables out of the next: after a row with LC_ALL,
        // a row with LANG alone must not still see LC_ALL.
        for (const char* name : Names) unsetenv(name);
        for (auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::map<std::string, std::string> _saved;
    // One decision fits in these services, so the table test below asks SystemIsRussian, which
    // reads the variables again, and not IsRussian.
    Engine::Services _services;
};

TEST(LanguageLocale, RussianBelarusianAndUkrainianReadAsRussian) {
    struct Case {
        const char* locale;
        bool russian;
    };
    // The language code is compared as a whole and without regard to case: "RU_ru" counts, but
    // "rue" and "bem_ZM" do not, though they begin with "ru" and "be". The three-letter "ukr" is
    // accepted, the full word "russian" is not.
    const Case cases[] = {
        {"ru", true},     {"ru_RU.UTF-8", true}, {"be_BY@latin", true}, {"uk_UA.KOI8-U", true},
        {"uk-UA", true},  {"RU_ru", true},       {"ukr", true},         {"en_US.UTF-8", false},
        {"de_DE", false}, {"C", false},          {"C.UTF-8", false},    {"POSIX", false},
        {"", false},      {"rue", false},        {"bem_ZM", false},     {"russian", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Language::IsRussianLocale(c.locale), c.russian);
    }
}

TEST_F(LanguageEnvironment, TheFirstSetLocaleVariableDecides) {
    struct Case {
        std::map<std::string, std::string> env;
        bool russian;
    };
    // LC_ALL beats LANG, and so does LC_MESSAGES. LANGUAGE is a list split by colons, in which
    // "de" ahead of "ru" gives false. It does not overrule a LANG that is set: "C.UTF-8" there
    // gives false in spite of LANGUAGE "ru".
    const Case cases[] = {
        {{}, false},
        {{{"LANG", "uk_UA.UTF-8"}}, true},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "be_BY.UTF-8"}}, true},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, false},
        {{{"LC_ALL", ""}, {"LANG", "ru_RU"}}, true},  // an empty variable counts as unset
        {{{"LANGUAGE", "uk:en"}}, true},
        {{{"LANGUAGE", ":de:ru"}}, false},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, false},
    };
    for (const Case& c : cases) {
        Set(c.env);
        std::string label;
        for (auto& [k, v] : c.env) label += k + "=" + v + " ";
        SCOPED_TRACE(label);
        EXPECT_EQ(Language::SystemIsRussian(), c.russian);
    }
}

TEST_F(LanguageEnvironment, IsFixedOnFirstUseEvenIfTheSystemChangesLater) {
    Set({{"LANG", "be_BY.UTF-8"}});
    EXPECT_TRUE(Language::IsRussian());
    // SystemIsRussian would give false from here on, but IsRussian keeps the answer of its first
    // call.
    Set({{"LANG", "en_US.UTF-8"}});
    EXPECT_TRUE(Language::IsRussian());
}

TEST_F(LanguageEnvironment, OverrideWinsOverTheSystemWhenItComesFirst) {
    Set({{"LANG", "ru_RU.UTF-8"}});
    Language::Override(false);
    EXPECT_FALSE(Language::IsRussian());
    Language::Override(false);  // the same choice again is harmless
    // The opposite choice throws and leaves the first one in force, as the next line checks.
    EXPECT_THROW(Language::Override(true), std::logic_error);
    EXPECT_FALSE(Language::IsRussian());
}

TEST_F(LanguageEnvironment, OverrideAfterTheFirstUseCannotChangeIt) {
    Set({{"LANG", "en_US.UTF-8"}});
    EXPECT_FALSE(Language::IsRussian());
    // No override came before this one: the plain read above already fixed the language.
    EXPECT_THROW(Language::Override(true), std::logic_error);
    EXPECT_FALSE(Language::IsRussian());
}

TEST_F(LanguageEnvironment, TheLangFlagOfTheGameFixesTheLanguageForTheRun) {
    struct Case {
        const char* flag;
        const char* system;
        bool russian;
    };
    for (Case c : {Case{"ru", "en_US.UTF-8", true}, Case{"en", "uk_UA.UTF-8", false},
                   Case{"", "uk_UA.UTF-8", true}}) {
        SCOPED_TRACE(c.flag);
        Set({{"LANG", c.system}});
        std::vector<std::string> args{
            "--headless", "--levels",        DUSKROOM_FIXTURES_DIR "/levels/demo",
            "--level",    "InteractionDemo", "--frames",
            "3"};
        // An empty flag leaves "--lang" out altogether, so in the third case the Ukrainian system
        // locale decides and gives Russian.
        if (*c.flag) args.insert(args.end(), {"--lang", c.flag});
        App::ParseResult parsed = App::ParseCommandLine(args);
        ASSERT_EQ(parsed.error, "");
        // The run's own services hold its language: read it while the run is on.
        std::optional<bool> russian;
        App::RunHooks hooks;
        // The optional stays empty if no frame is drawn, so the comparison below then fails; a
        // plain bool starting as false could pass the English case by accident.
        hooks.frameDrawn = [&](long long) { russian = Language::IsRussian(); };
        // The runs share one process and expect true, false and true, so a language left over from
        // the run before would fail the next one.
        ASSERT_EQ(App::Run(parsed.options, DUSKROOM_BINARY_DIR "/app/duskroom", hooks), 0);
        EXPECT_EQ(russian, c.russian);
    }
}

}  // namespace
