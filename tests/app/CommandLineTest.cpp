// Parsing the duskroom command line: every flag, and a one-line error naming the flag for
// every kind of bad input.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using App::LanguageRequest;
using App::Options;
using App::ParseCommandLine;

// The whole set of options is pinned for an empty argument list, so a changed default shows here.
TEST(CommandLine, NoArgumentsGiveTheDefaults) {
    auto parsed = ParseCommandLine({});
    ASSERT_EQ("", parsed.error);
    const Options& o = parsed.options;
    EXPECT_EQ("", o.level);
    EXPECT_FALSE(o.headless);
    // Unset is a state of its own for the numeric options: zero is a value a user may give, as
    // --frames=0 and --seed=0 do further down.
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.fixedDt.has_value());
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FALSE(o.renderScale.has_value());
    EXPECT_EQ("", o.dataDir);
    // The language is read through RequestedLanguage(), so the answer without --lang is tested as
    // callers get it.
    EXPECT_EQ(LanguageRequest::System, o.RequestedLanguage());
    EXPECT_FALSE(o.help);
}

// Each flag that takes a value gets it as the next argument here, and --headless stands between
// two of them to show that it takes none.
TEST(CommandLine, EveryFlagSetsItsOption) {
    auto parsed = ParseCommandLine({"--level",
                                    "StartRoom",
                                    "--headless",
                                    "--frames",
                                    "10",
                                    "--fixed-dt",
                                    "0.02",
                                    "--seed",
                                    "18446744073709551615",
                                    "--data",
                                    "/d",
                                    "--user-dir",
                                    "/u",
                                    "--log",
                                    "run.log",
                                    "--trace",
                                    "run.jsonl",
                                    "--lang",
                                    "ru",
                                    "--levels",
                                    "/l",
                                    "--walkthrough",
                                    "w.json",
                                    "--render-scale",
                                    "0.5"});
    ASSERT_EQ("", parsed.error);
    const Options& o = parsed.options;
    EXPECT_EQ("StartRoom", o.level);
    EXPECT_TRUE(o.headless);
    // Comparing an optional with a plain value is false when it is empty, so this checks both that
    // the option was set and what it was set to.
    EXPECT_EQ(10, o.frames);
    EXPECT_EQ(0.02, o.fixedDt);
    // This is 2^64 - 1, the largest seed. Parsing through a signed 64-bit number or a double would
    // not give it back exactly.
    EXPECT_EQ(18446744073709551615ull, o.seed);
    EXPECT_EQ("/d", o.dataDir);
    EXPECT_EQ("/u", o.userDir);
    EXPECT_EQ("/l", o.levelsDir);
    EXPECT_EQ("w.json", o.walkthroughFile);
    EXPECT_EQ("run.log", o.logFile);
    EXPECT_EQ("run.jsonl", o.traceFile);
    EXPECT_EQ(LanguageRequest::Russian, o.RequestedLanguage());
    // The fallback of 1.0 differs from the 0.5 that was passed, so an option left unset fails
    // instead of going unnoticed.
    EXPECT_EQ(0.5, o.renderScale.value_or(1.0));
}

// The second spelling of a value. "Level 2" keeps its space because it is a single argument, the
// two zeros must count as given values, and 1e-3 shows that an exponent is accepted and equals
// 0.001.
TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
    auto parsed = ParseCommandLine(
        {"--level=Level 2", "--frames=0", "--lang=en", "--seed=0", "--fixed-dt=1e-3"});
    ASSERT_EQ("", parsed.error);
    EXPECT_EQ("Level 2", parsed.options.level);
    EXPECT_EQ(0, parsed.options.frames);
    EXPECT_EQ(LanguageRequest::English, parsed.options.RequestedLanguage());
    EXPECT_EQ(0u, parsed.options.seed);
    EXPECT_EQ(0.001, parsed.options.fixedDt);
}

TEST(CommandLine, HelpIsAskedForEitherWay) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
    EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
    // Pins the exact spelling in the usage text, so a reworded --lang line has to be changed here
    // as well.
    EXPECT_NE(std::string::npos, App::UsageText().find("--lang en|ru"));
}

// One bad command line and the start of the error it must give. Only the start is stored, so the
// end of a message can be reworded without touching each case.
struct BadArguments {
    std::vector<std::string> args;
    std::string expected;  // the error starts with this (the flag, then why)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadArguments. Without it a failing case would be listed as raw bytes instead of its arguments.
void PrintTo(const BadArguments& c, std::ostream* out) {
    for (auto& a : c.args) *out << a << ' ';
}

// Empty on purpose: it only carries the parameter, as the parser needs no set-up.
class CommandLineError : public testing::TestWithParam<BadArguments> {};

TEST_P(CommandLineError, NamesTheFlagOnOneLine) {
    auto parsed = ParseCommandLine(GetParam().args);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // an error beginning "--frames: needs a whole number of frames" satisfies the expected
    // "--frames: needs a whole number".
    EXPECT_EQ(0u, parsed.error.rfind(GetParam().expected, 0)) << parsed.error;
    // Matters most for the case whose value holds a newline: the error has to show it as the four
    // characters \x0A instead of breaking the line.
    EXPECT_EQ(std::string::npos, parsed.error.find('\n')) << parsed.error;
}

// Many cases sit just past an edge. 18446744073709551616 is one more than the largest seed, 1e-400
// is too small for a double, and 0x1p-4 is a hexadecimal float that strtod would accept. "--level
// --headless" shows that a following flag is not swallowed as the value, while "--frames -1" is
// read as a value and then refused. "--fixed-dt=" gives an empty value, which is a different error
// from a missing one. A valid flag in front, as in "--headless --levle A", does not hide the bad
// one.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CommandLineError,
    testing::Values(BadArguments{{"--bogus"}, "unknown flag --bogus"},
                    BadArguments{{"-x"}, "unknown flag -x"},
                    BadArguments{{"--headless", "--levle", "A"}, "unknown flag --levle"},
                    BadArguments{{"stray"}, "unexpected argument \"stray\""},
                    BadArguments{{"--frames"}, "--frames: missing value"},
                    BadArguments{{"--level", "--headless"}, "--level: missing value"},
                    BadArguments{{"--frames", "-1"}, "--frames: needs a whole number"},
                    BadArguments{{"--frames", "1.5"}, "--frames: needs a whole number"},
                    BadArguments{{"--frames", " 5"}, "--frames: needs a whole number"},
                    BadArguments{{"--frames", "+5"}, "--frames: needs a whole number"},
                    BadArguments{{"--frames", "99999999999999999999"},
                                 "--frames: needs a whole number"},
                    BadArguments{{"--frames", "1\n2"},
                                 "--frames: needs a whole number of frames, not \"1\\x0A2\""},
                    BadArguments{{"--level", "Cell\xff\xfe"},
                                 "--level: \"Cell\\xFF\\xFE\" is not a level name"},
                    BadArguments{{"--fixed-dt", "0"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "-0.1"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "11"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "nan"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "inf"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "0x1p-4"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt", "1e-400"}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--fixed-dt="}, "--fixed-dt: needs seconds"},
                    BadArguments{{"--render-scale", "0.2"}, "--render-scale: needs a fraction"},
                    BadArguments{{"--render-scale", "1.5"}, "--render-scale: needs a fraction"},
                    BadArguments{{"--seed", "-1"}, "--seed: needs a non-negative whole number"},
                    BadArguments{{"--seed", "18446744073709551616"},
                                 "--seed: needs a non-negative whole number"},
                    BadArguments{{"--seed", "0x10"}, "--seed: needs a non-negative whole number"},
                    BadArguments{{"--level", "../x"}, "--level: \"../x\" is not a level name"},
                    BadArguments{{"--level", "a/b"}, "--level: \"a/b\" is not a level name"},
                    BadArguments{{"--level="}, "--level: \"\" is not a level name"},
                    BadArguments{{"--lang", "de"}, "--lang: needs en or ru, not \"de\""},
                    BadArguments{{"--lang", "EN"}, "--lang: needs en or ru"},
                    BadArguments{{"--headless=yes"}, "--headless: takes no value"},
                    BadArguments{{"--data="}, "--data: needs a folder"},
                    BadArguments{{"--user-dir="}, "--user-dir: needs a folder"},
                    BadArguments{{"--log="}, "--log: needs a file"},
                    BadArguments{{"--trace="}, "--trace: needs a file"}));

}  // namespace
