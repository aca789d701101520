/*
 * Drives Field through SetValue and checks which listeners are called, in what order, and which
 * values the field remembers. Recorder builds listeners that append "name:value" to a shared Calls
 * list, so one comparison covers both delivery and order. Its optional follow-up action lets a
 * callback change the field, throw, dispose a listener or add one in the middle of a notification.
 * Other tests cover how values are compared, Update on request and conversion to text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Field.h"
#include "core/FieldListener.h"
#include "engine/log/Log.h"
#include "tests/core/DrainedPool.h"

namespace {

using Core::Service::Reactive::Field;
using Core::Service::Reactive::FieldListener;
using CoreTests::DrainedPool;
using Engine::LogLevel;

using Calls = std::vector<std::string>;

std::unique_ptr<FieldListener<int>> Recorder(Field<int>& field, Calls& calls, std::string name,
                                             std::function<void(int)> then = nullptr) {
    // The list is captured by reference and must outlive the listener, while the name and the
    // follow-up are copied into the callback.
    return std::make_unique<FieldListener<int>>(field, [&calls, name, then](const int& value) {
        // The call is recorded before the follow-up runs, so a nested change or a throw still
        // leaves this entry in front of whatever it causes.
        calls.push_back(name + ":" + std::to_string(value));
        if (then) then(value);
    });
}

TEST(Field, NotifiesOnlyOnADifferentValueAndRemembersTheOldOne) {
    Field<int> field(1);
    Calls calls;
    auto a = Recorder(field, calls, "a");

    field.SetValue(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(field.PreviousValue(), 1);

    field.SetValue(2);
    field.SetValue(2);
    EXPECT_EQ(calls, (Calls{"a:2"}));
    EXPECT_EQ(field.Value(), 2);
    EXPECT_EQ(field.PreviousValue(), 1)
        << "setting the same value again must keep the previous one";

    field.SetValue(5);
    EXPECT_EQ(calls, (Calls{"a:2", "a:5"}));
    EXPECT_EQ(field.PreviousValue(), 2);
    EXPECT_EQ(field.StartValue(), 1);
    const int& converted = field;
    EXPECT_EQ(converted, 5);
}

TEST(Field, StringsCompareByValuePointersByIdentity) {
    Field<std::string> text(std::string("door"));
    int textCalls = 0;
    FieldListener<std::string> textListener(text, [&](const std::string&) { ++textCalls; });
    // Built at run time in a separate string object, so only a comparison of the contents can find
    // it equal to "door".
    std::string sameText = "do";
    sameText += "or";
    text.SetValue(sameText);
    EXPECT_EQ(textCalls, 0);

    int first = 1, second = 1;
    Field<int*> pointer(&first);
    int pointerCalls = 0;
    FieldListener<int*> pointerListener(pointer, [&](int* const&) { ++pointerCalls; });
    pointer.SetValue(&second);
    EXPECT_EQ(pointerCalls, 1) << "equal targets, different objects";
    EXPECT_EQ(pointer.PreviousValue(), &first);
}

TEST(Field, ANestedChangeReachesEveryoneAndTheRestOfTheOuterNotificationGetsTheNewerValue) {
    DrainedPool pool;
    Field<int> field(1);
    Calls calls;
    auto a = Recorder(field, calls, "a", [&](int value) {
        // Reacting to 2 alone ends the recursion: the nested call arrives with 3 and changes
        // nothing.
        if (value == 2) field.SetValue(3);
    });
    auto b = Recorder(field, calls, "b");
    auto c = Recorder(field, calls, "c");

    field.SetValue(2);

    // The nested notification runs to its end inside a's callback, giving a:3, b:3 and c:3. The
    // outer one then goes on with b and c, but hands them the present value 3 instead of 2. Both
    // therefore hear 3 twice and neither sees 2.
    EXPECT_EQ(calls, (Calls{"a:2", "a:3", "b:3", "c:3", "b:3", "c:3"}));
    EXPECT_EQ(field.Value(), 3);
    EXPECT_EQ(field.PreviousValue(), 2);
    EXPECT_EQ(pool.Free(), 2u);
}

TEST(Field, AFailingSubscriberIsLoggedAndTheOthersStillGetTheValue) {
    Engine::ScopedCapture capture;
    Field<int> field;
    Calls calls;
    auto a = Recorder(field, calls, "a");
    auto b = Recorder(field, calls, "b", [](int) { throw std::runtime_error("listener b broke"); });
    auto c = Recorder(field, calls, "c");

    EXPECT_NO_THROW(field.SetValue(4));

    // b appears because it records before it throws, and c shows that the exception did not stop
    // the round.
    EXPECT_EQ(calls, (Calls{"a:4", "b:4", "c:4"}));
    ASSERT_EQ(capture->entries.size(), 1u);
    EXPECT_EQ(capture->entries[0].level, LogLevel::Exception);
    EXPECT_EQ(capture->entries[0].text, "listener b broke");
}

TEST(Field, CancellingDuringANotificationTakesEffectFromTheNextOne) {
    Field<int> field;
    Calls calls;
    // Declared before the callbacks that use them, because those capture the pointers by reference
    // and read them only when a notification runs.
    std::unique_ptr<FieldListener<int>> self, later;
    self = Recorder(field, calls, "self", [&](int) { self->Dispose(); });
    auto canceller = Recorder(field, calls, "canceller", [&](int) { later->Dispose(); });
    later = Recorder(field, calls, "later");
    std::unique_ptr<FieldListener<int>> added;
    auto adder = Recorder(field, calls, "adder", [&](int) {
        if (!added) added = Recorder(field, calls, "added");
    });

    field.SetValue(1);
    field.SetValue(2);

    // In the first round later is still called although canceller has just disposed it, and added
    // is not called although it already exists. The second round shows both changes: self and
    // later are gone, and added comes last.
    EXPECT_EQ(calls, (Calls{"self:1", "canceller:1", "later:1", "adder:1", "canceller:2", "adder:2",
                            "added:2"}));
}

TEST(Field, UpdateHandsTheListenerThePresentValueAtOnce) {
    Field<int> field(9);
    Calls calls;
    auto listener = Recorder(field, calls, "a");
    Core::Service::Reactive::IFieldListener& asUpdate = *listener;
    asUpdate.Update();
    EXPECT_EQ(calls, (Calls{"a:9"}));

    auto gone = std::make_unique<Field<int>>(1);
    FieldListener<int> orphan(*gone, [](const int&) {});
    // The listener now outlives its field, so there is no value left for Update to hand over.
    gone.reset();
    EXPECT_THROW(orphan.Update(), std::logic_error);
    EXPECT_FALSE(orphan.IsListenTo(nullptr));
}

TEST(Field, ToStringGivesTheValueOrNullWhenAbsent) {
    int number = 12;
    EXPECT_EQ(Field<int>(42).ToString(), "42");
    EXPECT_EQ(Field<std::string>(std::string("Hexagons")).ToString(), "Hexagons");
    EXPECT_EQ(Field<bool>(true).ToString(), "true");
    EXPECT_EQ(Field<int*>().ToString(), "Null");
    // A pointer that is set prints the object it points to, not the address.
    EXPECT_EQ(Field<int*>(&number).ToString(), "12");
    EXPECT_EQ(Field<const char*>().ToString(), "Null");
    EXPECT_EQ(Field<std::optional<int>>().ToString(), "Null");
    EXPECT_EQ(Field<std::optional<int>>(3).ToString(), "3");
    EXPECT_EQ(Field<std::shared_ptr<int>>().ToString(), "Null");
}

}  // namespace
