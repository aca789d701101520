/*
 * Pins down how an event calls its listeners: in subscription order, from a snapshot taken when
 * the dispatch starts. Listeners record their calls in a shared list, and the extra step some of
 * them run changes the event in the middle of a dispatch by adding, cancelling, destroying,
 * nesting or throwing. Several tests also empty the shared list pool first, so that its free count
 * shows whether each snapshot was given back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "tests/core/DrainedPool.h"

namespace {

using Core::Service::Reactive::Event;
using Core::Service::Reactive::EventBlocker;
using Core::Service::Reactive::EventListener;
using CoreTests::DrainedPool;

using Calls = std::vector<std::string>;

// A listener that records "name:value" in a shared log, then runs an optional extra step.
std::unique_ptr<EventListener<int>> Recorder(Event<int>& event, Calls& calls, std::string name,
                                             std::function<void(int)> then = nullptr) {
    // The call is recorded before the extra step runs, so it shows even when that step throws. The
    // list is captured by reference and must outlive the listener; the name and the step are
    // copied.
    return std::make_unique<EventListener<int>>(event, [&calls, name, then](const int& value) {
        calls.push_back(name + ":" + std::to_string(value));
        if (then) then(value);
    });
}

TEST(Event, CallsEverySubscriberInSubscriptionOrderWithTheValue) {
    Event<int> event;
    Calls calls;
    // Subscribed as b, a, c so that sorting by name could not pass for subscription order.
    auto b = Recorder(event, calls, "b");
    auto a = Recorder(event, calls, "a");
    auto c = Recorder(event, calls, "c");

    event.Dispatch(7);
    event.Dispatch(8);

    EXPECT_EQ(calls, (Calls{"b:7", "a:7", "c:7", "b:8", "a:8", "c:8"}));
}

TEST(Event, BlockedOrWithoutSubscribersCallsNothingAndTakesNoListFromThePool) {
    DrainedPool pool;
    EventBlocker blocker;
    Event<int> event(blocker);
    Event<int> unused(blocker);

    event.Dispatch(1);  // no one has subscribed yet
    Calls calls;
    auto a = Recorder(event, calls, "a");
    blocker.Block();
    event.Dispatch(2);
    // Blocked and without subscribers at once, through the blocker it shares with the other event.
    unused.Dispatch(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(pool.Free(), 0u) << "a silent dispatch pulled a list";

    blocker.Unblock();
    event.Dispatch(4);
    EXPECT_EQ(calls, (Calls{"a:4"}));
    EXPECT_EQ(pool.Free(), 1u) << "the snapshot went back to the pool";

    a->Dispose();
    event.Dispatch(5);
    EXPECT_EQ(calls, (Calls{"a:4"}));
}

TEST(Event, AFailingSubscriberEndsTheDispatchAndTheFailureReachesTheCaller) {
    DrainedPool pool;
    Event<int> event;
    Calls calls;
    bool fail = true;
    auto a = Recorder(event, calls, "a");
    auto b = Recorder(event, calls, "b", [&fail](int) {
        if (fail) throw std::runtime_error("listener b failed");
    });
    auto c = Recorder(event, calls, "c");

    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and throws again, so that EXPECT_THROW can
                // check the type.
                event.Dispatch(1);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "listener b failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(calls, (Calls{"a:1", "b:1"}));
    EXPECT_EQ(pool.Free(), 1u) << "the snapshot was lost with the failure";

    // The same listeners now all run, which shows that the failure cost none of them its
    // subscription.
    fail = false;
    event.Dispatch(2);
    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:2", "b:2", "c:2"}));
}

TEST(Event, ASubscriberAddedDuringADispatchIsFirstCalledByTheNextOne) {
    Event<int> event;
    Calls calls;
    std::unique_ptr<EventListener<int>> late;
    auto a = Recorder(event, calls, "a", [&](int) {
        // The guard subscribes the late listener once; without it, the second dispatch would
        // replace it with a new one.
        if (!late) late = Recorder(event, calls, "late");
    });
    auto b = Recorder(event, calls, "b");

    event.Dispatch(1);
    event.Dispatch(2);

    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:2", "b:2", "late:2"}));
}

TEST(Event, CancellingDuringADispatchTakesEffectFromTheNextOne) {
    // A listener that cancels itself, and one that cancels a later listener: the running
    // dispatch still calls everyone in its snapshot; the next one calls neither cancelled one.
    Event<int> event;
    Calls calls;
    std::unique_ptr<EventListener<int>> self, later;
    auto first = Recorder(event, calls, "first");
    // The pointer is captured by reference because it is filled only after the listener has been
    // built.
    self = Recorder(event, calls, "self", [&](int) { self->Dispose(); });
    auto canceller = Recorder(event, calls, "canceller", [&](int) { later->Dispose(); });
    later = Recorder(event, calls, "later");
    auto last = Recorder(event, calls, "last");

    event.Dispatch(1);
    event.Dispatch(2);

    EXPECT_EQ(calls, (Calls{"first:1", "self:1", "canceller:1", "later:1", "last:1", "first:2",
                            "canceller:2", "last:2"}));
    // Five subscribed and two cancelled leave three.
    EXPECT_EQ(event.SubscriberCount(), 3u);
}

TEST(Event, ASubscriberDestroyedDuringADispatchIsNotCalledAfterwards) {
    // Destroying, unlike cancelling, leaves nothing to call: the dispatch must skip it rather
    // than call through a freed listener.
    Event<int> event;
    Calls calls;
    std::unique_ptr<EventListener<int>> doomed;
    auto killer = Recorder(event, calls, "killer", [&](int) { doomed.reset(); });
    doomed = Recorder(event, calls, "doomed");
    auto last = Recorder(event, calls, "last");

    event.Dispatch(1);

    EXPECT_EQ(calls, (Calls{"killer:1", "last:1"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST(Event, ANestedDispatchCompletesFirstWithASnapshotOfItsOwn) {
    DrainedPool pool;
    Event<int> event;
    Calls calls;
    auto a = Recorder(event, calls, "a", [&](int value) {
        // Only the value 1 dispatches again, which keeps the nesting at two levels.
        if (value == 1) event.Dispatch(2);
    });
    auto b = Recorder(event, calls, "b");

    event.Dispatch(1);

    // The outer dispatch calls a with 1, the nested one then runs a and b with 2 to the end, and
    // only after that does b get the outer 1.
    EXPECT_EQ(calls, (Calls{"a:1", "a:2", "b:2", "b:1"}));
    // Both snapshots were in use at once, so the second could not reuse the first one's list.
    EXPECT_EQ(pool.Free(), 2u) << "the pool grows to the deepest nesting";
    event.Dispatch(3);
    EXPECT_EQ(pool.Free(), 2u) << "and then stays at that size";
}

TEST(Event, IsListenToMeansTheVeryEventObject) {
    // The twin has the same type and no listeners, so only the object's identity can tell the two
    // apart.
    Event<int> event, twin;
    EventListener<int> listener(event, [](const int&) {});
    EXPECT_TRUE(listener.IsListenTo(&event));
    EXPECT_FALSE(listener.IsListenTo(&twin));
    EXPECT_FALSE(listener.IsListenTo(nullptr));
}

TEST(Event, AnEventDestroyedFirstLeavesItsListenersDetached) {
    Calls calls;
    auto event = std::make_unique<Event<int>>();
    // Kept for comparison only, since the event cannot be asked for its address once destroyed.
    const void* address = event.get();
    auto kept = Recorder(*event, calls, "kept");
    auto disposed = Recorder(*event, calls, "disposed");
    // Cancelled while the event is still alive, so the test covers a listener that had already
    // left as well as one still subscribed.
    disposed->Dispose();

    event.reset();

    EXPECT_FALSE(kept->IsListenTo(address));
    kept->Dispose();  // nothing left to unsubscribe from; must not touch the freed event
    kept.reset();
    disposed.reset();
    EXPECT_TRUE(calls.empty());
}

TEST(Event, AnEventDestroyedByItsOwnSubscriberEndsTheDispatch) {
    DrainedPool pool;
    Calls calls;
    auto event = std::make_unique<Event<int>>();
    auto a = Recorder(*event, calls, "a", [&](int value) {
        if (value == 1) event->Dispatch(2);  // the outer and the nested walk both see the event go
    });
    auto killer = Recorder(*event, calls, "killer", [&](int) { event.reset(); });
    auto after = Recorder(*event, calls, "after");

    // With 1, a dispatches 2; the nested walk calls a and then killer, which destroys the event.
    // Neither walk may go on, so killer never sees 1 and the last listener is never called.
    event->Dispatch(1);

    EXPECT_EQ(calls, (Calls{"a:1", "a:2", "killer:2"}));
    EXPECT_EQ(pool.Free(), 2u) << "both snapshots went back";
    // A listener that has lost its event must not take a null address for a match.
    EXPECT_FALSE(after->IsListenTo(nullptr));
}

}  // namespace
