/*
 * Checks the front through which analytics events and properties are published to subscribers. An
 * event is opened by Event, filled through the builder it returns and published by Send; until
 * that has succeeded no other event can be opened. The front counts started and finished events
 * for the whole process, and equal counts mean that it is idle. The fixture subscribes a recorder,
 * and tests compare its copies with what was sent, while misuse is recognised by the text of the
 * exception it throws.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/EventListener.h"
#include "game/analytics/Analytic.h"
#include "game/analytics/AnalyticsFront.h"

namespace {

using namespace Game::Service::Analytics;
using Core::Service::Reactive::EventListener;

struct Sent {
    std::string name;
    std::vector<AnalyticsArguments::Entry> arguments;
    bool immediately;
};

// Copies each published event during its dispatch, as a subscriber must. The front's counters
// live for the whole process, so each test starts idle and leaves the front idle.
class AnalyticsFrontTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so an event left open
    // elsewhere is reported here and not as a confusing failure further down.
    void SetUp() override { ASSERT_EQ(AnalyticsFront::Started(), AnalyticsFront::Finished()); }
    void TearDown() override {
        EXPECT_EQ(AnalyticsFront::Started(), AnalyticsFront::Finished()) << "left an event open";
    }

    // Both this list and the hook are used by the recorder's callback, so they are declared before
    // it: they exist when it subscribes and outlive it on destruction.
    std::vector<Sent> sent;
    std::function<void(const AnalyticsEvent&)> duringDispatch;
    EventListener<AnalyticsEvent> recorder{
        AnalyticsFront::OnEvent(), [this](const AnalyticsEvent& e) {
            // The copy is stored before the hook runs, so an event whose hook throws is recorded
            // all the same.
            sent.push_back({e.Name, {e.Arguments.begin(), e.Arguments.end()}, e.Immediately});
            if (duringDispatch) duringDispatch(e);
        }};
};

// Runs `call` and returns the message of the std::logic_error it throws ("" when none).
std::string LogicErrorOf(const std::function<void()>& call) {
    // Classes derived from std::logic_error, such as std::invalid_argument, are caught too; an
    // exception of another kind passes through and fails the test.
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

TEST_F(AnalyticsFrontTest, AnEventReachesSubscribersWithItsNameArgumentsAndFlag) {
    // The counters do not start at zero for each test, so only the difference can be checked.
    int32_t before = AnalyticsFront::Started();
    AnalyticsFront::Event(Analytic::LoadScene).Arg(Analytic::Name, "StartRoom").Send(false);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "LoadScene");
    ASSERT_EQ(sent[0].arguments.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0].first, "Name");
    // The literal is expected as a std::string, so the value does not depend on how long the
    // caller's text lives.
    EXPECT_EQ(sent[0].arguments[0].second, AnalyticsValue(std::string("StartRoom")));
    EXPECT_FALSE(sent[0].immediately);
    EXPECT_EQ(AnalyticsFront::Started(), before + 1);
    EXPECT_EQ(AnalyticsFront::Finished(), before + 1);
}

TEST_F(AnalyticsFrontTest, ArgumentsKeepTheirOrderAndTypesAndImmediatelyIsPassedOn) {
    // 4000000000 does not fit into a signed 32-bit integer and -3 not into an unsigned one, so
    // mixing up the two types would change a value.
    AnalyticsFront::Event("Typed")
        .Arg("text", "x")
        .Arg("signed", int32_t{-3})
        .Arg("unsigned", uint32_t{4000000000u})
        .Arg("real", 0.5f)
        .Send(true);
    // Sent without arguments directly after an event with four, to show that nothing is carried
    // over.
    AnalyticsFront::Event(Analytic::LoadMenu).Send(false);

    ASSERT_EQ(sent.size(), 2u);
    const std::vector<AnalyticsArguments::Entry> expected = {{"text", std::string("x")},
                                                             {"signed", int32_t{-3}},
                                                             {"unsigned", uint32_t{4000000000u}},
                                                             {"real", 0.5f}};
    EXPECT_EQ(sent[0].arguments, expected);
    EXPECT_TRUE(sent[0].immediately);
    EXPECT_EQ(sent[1].name, "LoadMenu");
    EXPECT_TRUE(sent[1].arguments.empty()) << "the next event starts with no arguments";
    EXPECT_FALSE(sent[1].immediately);
}

TEST_F(AnalyticsFrontTest, AnUnsentEventIsCaughtAtTheNextOneAndCanStillBeSent) {
    // The event counts as started from this call on, not from Send, and stays open for as long as
    // it is unsent.
    AnalyticsBuilder first = AnalyticsFront::Event(Analytic::PlayStory);
    int32_t open = AnalyticsFront::Started();

    // The message names the event that is still open, not the one being refused, which points to
    // the forgotten Send.
    EXPECT_EQ(LogicErrorOf([] { (void)AnalyticsFront::Event(Analytic::OpenReview); }),
              "Unfinished Event PlayStory");
    EXPECT_EQ(AnalyticsFront::Started(), open) << "a refused Event must change nothing";
    EXPECT_TRUE(sent.empty());

    // The refused call did not disturb the open event: its builder can still add arguments and
    // send, after which the next event is accepted.
    first.Arg(Analytic::Name, "Intro").Send(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "PlayStory");
    AnalyticsFront::Event(Analytic::OpenReview).Send(false);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(AnalyticsFrontTest, AStaleBuilderIsRefusedWithBothNumbersAndPublishesNothing) {
    // A builder stays tied to the number of its event, so opening the second event makes this one
    // stale although the object still exists.
    AnalyticsBuilder stale = AnalyticsFront::Event("First");
    stale.Send(false);
    AnalyticsBuilder current = AnalyticsFront::Event("Second");
    // With numbers 4 and 5, for example, the first message reads "AddArgument Event 4 but need to
    // 5".
    const std::string numbers =
        std::to_string(stale.Id()) + " but need to " + std::to_string(current.Id());
    // Removes the first event, which was sent properly, so that the list shows only what the stale
    // builder might publish.
    sent.clear();

    EXPECT_EQ(LogicErrorOf([&] { (void)stale.Arg("late", 1); }), "AddArgument Event " + numbers);
    EXPECT_EQ(LogicErrorOf([&] { stale.Send(false); }), "Complete Event " + numbers);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(AnalyticsFront::Started(), AnalyticsFront::Finished()) << "the open event stays open";

    // Besides checking the second event, this closes it, as TearDown demands equal counters.
    current.Send(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Second");
    EXPECT_TRUE(sent[0].arguments.empty()) << "the refused argument must not have been added";
}

TEST_F(AnalyticsFrontTest, ABuilderReusedBeforeTheNextEventSendsTheSameEventAgain) {
    AnalyticsBuilder builder = AnalyticsFront::Event("Twice");
    // Sending does not clear the arguments; they last until the next event is opened, so the
    // second message carries both a and b. The repeated send must also leave the counters equal,
    // which TearDown checks.
    builder.Arg("a", 1).Send(false);
    builder.Arg("b", 2).Send(true);

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "Twice");
    EXPECT_EQ(sent[1].arguments.size(), 2u);
    EXPECT_TRUE(sent[1].immediately);
}

TEST_F(AnalyticsFrontTest, ADuplicateArgumentNameIsRefusedAndTheFirstValueKept) {
    AnalyticsBuilder builder =
        AnalyticsFront::Event(Analytic::LoadScene).Arg(Analytic::Name, "prison");
    // The refusal throws but leaves the event open and unchanged, so the same builder can still
    // send it.
    EXPECT_THROW((void)builder.Arg(Analytic::Name, "Hexagons"), std::invalid_argument);
    builder.Send(false);

    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].arguments.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0].second, AnalyticsValue(std::string("prison")));
}

TEST_F(AnalyticsFrontTest, TheEventIsOpenDuringTheDispatchAndAFailingSubscriberKeepsItOpen) {
    // Subscribers run inside Send, before the event closes: opening another one there fails, and
    // a subscriber's own failure escapes Send and leaves the event open.
    std::string nested;
    bool fail = true;
    // The hook refers to local variables of this test, so no event may be dispatched once the body
    // has ended.
    duringDispatch = [&](const AnalyticsEvent&) {
        // The nested failure is turned into text here and does not leave the hook, so the only
        // exception that reaches Send is the one thrown on the next line.
        nested = LogicErrorOf([] { (void)AnalyticsFront::Event("Nested"); });
        if (fail) throw std::runtime_error("upload refused");
    };
    AnalyticsBuilder builder = AnalyticsFront::Event("Fragile");

    EXPECT_THROW(builder.Send(false), std::runtime_error);
    EXPECT_EQ(nested, "Unfinished Event Fragile");
    // Event refuses a new name, which shows that the failed Send did not count the event as
    // finished.
    EXPECT_EQ(LogicErrorOf([] { (void)AnalyticsFront::Event("Later"); }),
              "Unfinished Event Fragile");

    fail = false;
    builder.Send(false);  // the same builder still speaks for the open event
    // Both attempts are in the list, because the recorder copies an event before the hook fails; a
    // subscriber can therefore see the same event twice.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(AnalyticsFront::Started(), AnalyticsFront::Finished());
}

TEST_F(AnalyticsFrontTest, PropertiesArePublishedAtOnceAndAreSilentWithoutSubscribers) {
    // Has to come before the listener below is created, while this test has no subscriber for
    // properties.
    EXPECT_NO_THROW(AnalyticsFront::SetProperty("unheard", 1));

    std::vector<std::pair<std::string, std::any>> properties;
    EventListener<AnalyticsProperty> listener(
        AnalyticsFront::OnProperty(),
        [&](const AnalyticsProperty& p) { properties.emplace_back(p.Name, p.Value); });
    int32_t started = AnalyticsFront::Started();
    AnalyticsFront::SetProperty("level", 3);
    AnalyticsFront::SetProperty("language", "ru");

    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].first, "level");
    // A std::any yields its value only for the exact type stored, so the casts also check the
    // types: a text kept as a pointer to characters would make the next one throw.
    EXPECT_EQ(std::any_cast<int>(properties[0].second), 3);
    EXPECT_EQ(std::any_cast<std::string>(properties[1].second), "ru")
        << "texts arrive as std::string";
    EXPECT_EQ(AnalyticsFront::Started(), started) << "properties do not touch the event counters";
    // Events and properties are published separately, so the event recorder sees nothing of these
    // calls.
    EXPECT_TRUE(sent.empty());
}

}  // namespace
