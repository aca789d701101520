#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ModelListener.h"

namespace {

using namespace Core::Service::Reactive;

using Calls = std::vector<std::string>;

// A consumer of one field and one event, like a service listening to a model.
class Consumer : public ModelListener {
public:
    Consumer(Field<int>& field, Event<int>& event, Calls& calls) {
        fieldListener = &Subscribe(
            field, [&calls](const int& v) { calls.push_back("field:" + std::to_string(v)); });
        Subscribe(event, [this, &calls](const int& v) {
            calls.push_back("event:" + std::to_string(v));
            if (v != disposeOn) return;
            Dispose();
            calls.push_back("disposed");  // reads this callback's own captures after the Dispose
        });
    }
    IFieldListener* fieldListener = nullptr;
    int disposeOn = -1;
};

TEST(ModelListener, DisposeCancelsEverySubscriptionAtOnce) {
    Field<int> field;
    Event<int> event;
    Calls calls;
    Consumer consumer(field, event, calls);
    field.SetValue(1);
    event.Dispatch(1);
    ASSERT_EQ(calls, (Calls{"field:1", "event:1"}));
    consumer.fieldListener->Update();
    EXPECT_EQ(calls.back(), "field:1");

    consumer.Dispose();
    field.SetValue(2);
    event.Dispatch(2);
    consumer.Dispose();  // a second time: nothing left to cancel

    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(field.SubscriberCount(), 0u);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(ModelListener, MayDisposeFromInsideItsOwnCallback) {
    // The running dispatch is inside one of the subscriptions being cancelled; they must
    // outlive it. The subscriber after it in the snapshot is still called.
    Field<int> field;
    Event<int> event;
    Calls calls;
    Consumer consumer(field, event, calls);
    consumer.disposeOn = 1;
    EventListener<int> after(
        event, [&calls](const int& v) { calls.push_back("after:" + std::to_string(v)); });

    event.Dispatch(1);
    event.Dispatch(2);
    field.SetValue(3);

    EXPECT_EQ(calls, (Calls{"event:1", "disposed", "after:1", "after:2"}));
}

TEST(ModelListener, DestroyingItCancelsItsSubscriptions) {
    Field<int> field;
    Event<int> event;
    Calls calls;
    {
        Consumer consumer(field, event, calls);
        EXPECT_EQ(event.SubscriberCount(), 1u);
    }
    event.Dispatch(1);
    field.SetValue(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(field.SubscriberCount(), 0u);
}

}  // namespace
