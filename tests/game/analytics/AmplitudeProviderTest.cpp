// The analytics provider between the front and the analytics client, with the client uploading
// to a server of the test's own on 127.0.0.1.

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/Client.h"
#include "analytics/DeviceId.h"
#include "engine/log/Log.h"
#include "engine/scene/Services.h"
#include "game/analytics/AmplitudeProvider.h"
#include "game/analytics/AnalyticsConfig.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/analytics/AnalyticsOptOut.h"
#include "game/menu/GameSettings.h"
#include "tests/analytics/FakeIngestionService.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using namespace Game::Service::Analytics;
using AnalyticsTest::FakeIngestionService;
using Json = nlohmann::json;

// These tests raise events and properties on the static AnalyticsFront and follow them through a
// live AmplitudeProvider into the client's queue and on to the fake server. The provider is
// subscribed to the front only while it exists, so a test creates it before sending anything.
// Uploads run in the background, so WaitForUploads comes before any look at what the server
// received. PendingRecords shows what is still queued, and Uploaded flattens what arrived.
const char* Key = "00112233445566778899aabbccddeeff";

// The storage folder is the fixture's temporary one, so the device identifier kept on disk is not
// shared between tests. The key is the same one the fake server is constructed with.
AnalyticsConfig ConfigFor(const SettingsTest::TempDir& folder, const FakeIngestionService& server) {
    AnalyticsConfig config;
    config.storageFolder = folder.Path().string();
    config.serverUrl = server.Url();
    config.apiKey = ::Analytics::ProjectKey(Key);
    config.uploadInterval = std::chrono::milliseconds(0);  // uploads only when asked
    return config;
}

class AmplitudeProviderTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the server, the
    // configuration and the folder still exist while the clients shut down. The test's own
    // provider is already gone by then, because it was local to the test body.
    ~AmplitudeProviderTest() override {
        ::Analytics::Client::ShutdownInstances();  // every upload has ended before the check
        EXPECT_EQ(server.Violations(), std::vector<std::string>{});
    }

    // Records of every batch the server received, in order.
    std::vector<Json> Uploaded() {
        std::vector<Json> records;
        for (const auto& request : server.Requests()) {
            // The parsed batch needs a name: the loop below iterates over a reference into it, and
            // a temporary would be destroyed before the first record was read.
            Json batch = Json::parse(request.body);
            for (const Json& record : batch["events"]) records.push_back(record);
        }
        return records;
    }

    Engine::Services services;
    SettingsTest::TempDir folder;
    FakeIngestionService server{Key};
    // Declared after the folder and the server because its initialiser reads both. Members are
    // destroyed in reverse order, so the configuration is withdrawn while the two still exist.
    AnalyticsConfig::Scope config{ConfigFor(folder, server)};
    Engine::ScopedCapture capture;
};

TEST_F(AmplitudeProviderTest, SetsTheClientUpOnceWithSessionsAndTheStoredDeviceIdentifier) {
    // The front's signals are static and may already have subscribers, so the test compares
    // against these counts instead of expecting 0 and 1.
    std::size_t eventSubscribers = AnalyticsFront::OnEvent().SubscriberCount();
    std::size_t propertySubscribers = AnalyticsFront::OnProperty().SubscriberCount();
    {
        // The provider lives in a block of its own so that its destructor has run when the
        // subscriber count is checked again below.
        AmplitudeProvider provider;
        ::Analytics::Client& client = provider.Client();
        EXPECT_EQ(&client, &::Analytics::Client::Instance("adventure"));
        EXPECT_TRUE(client.Initialized());
        EXPECT_TRUE(client.UploadsEnabled()) << "the configured key and server were used";
        EXPECT_TRUE(client.TracksSessionEvents());
        // Both took effect at initialisation: a session was opened, and the identifier is the
        // one kept in the folder.
        auto records = client.PendingRecords();
        // Nothing has been sent yet, so the single record can only come from opening the session.
        // It is still pending because the interval of 0 starts no upload by itself.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]["event_type"], "session_start");
        std::ifstream stored(folder.File(::Analytics::DeviceId::FileName));
        std::string storedId;
        std::getline(stored, storedId);
        EXPECT_EQ(client.DeviceId(), storedId);
        EXPECT_EQ(AnalyticsFront::OnEvent().SubscriberCount(), eventSubscribers + 1);
        EXPECT_EQ(AnalyticsFront::OnProperty().SubscriberCount(), propertySubscribers + 1);
    }
    EXPECT_EQ(AnalyticsFront::OnEvent().SubscriberCount(), eventSubscribers);
    // The project key must not appear in any captured log entry, whatever its level.
    for (const Engine::LogEntry& entry : capture->entries)
        EXPECT_EQ(entry.text.find(Key), std::string::npos) << entry.text;
}

TEST_F(AmplitudeProviderTest, EventsAreLoggedWithTheirArgumentsAndUploadedAtOnceOnlyWhenAsked) {
    AmplitudeProvider provider;
    AnalyticsFront::Event("LoadScene")
        .Arg("Name", "StartRoom")
        .Arg("Count", int32_t(-2))
        .Arg("Big", uint32_t(3000000000u))
        .Arg("Ratio", 0.25f)
        .Send(false);
    provider.Client().WaitForUploads();
    EXPECT_TRUE(server.Requests().empty()) << "not immediately: queued only";
    auto pending = provider.Client().PendingRecords();
    // The session_start record sits at index 0, which puts the event just sent at index 1.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[1]["event_type"], "LoadScene");
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so passing it through int32_t
    // would show up as -1294967296. 0.25 has an exact binary form, so the float compares equal to
    // the double.
    EXPECT_EQ(pending[1]["event_properties"],
              (Json{{"Name", "StartRoom"}, {"Count", -2}, {"Big", 3000000000u}, {"Ratio", 0.25}}));

    AnalyticsFront::Event("Urgent").Send(true);
    provider.Client().WaitForUploads();
    // A single request carries the whole queue: sending one event immediately also takes along the
    // two records that were waiting.
    ASSERT_EQ(server.Requests().size(), 1u);
    std::vector<std::string> names;
    for (const Json& record : Uploaded()) names.push_back(record["event_type"]);
    EXPECT_EQ(names, (std::vector<std::string>{"session_start", "LoadScene", "Urgent"}));
    EXPECT_EQ(AnalyticsFront::Started(), AnalyticsFront::Finished())
        << "the front's events are closed";
}

TEST_F(AmplitudeProviderTest, EachSupportedPropertyTypeIsSetInItsOwnFormAndUploaded) {
    AmplitudeProvider provider;
    // std::any remembers the exact type put into it, so the string case is written as std::string;
    // a bare literal would be stored as const char*, which is tried separately after the loop.
    struct Case {
        std::any value;
        const char* type;
        Json expected;
    } cases[] = {
        {std::string("hard"), "string", "hard"},
        {int32_t(-4), "int", -4},
        {1.5f, "float", 1.5},
        {false, "bool", false},
    };
    std::size_t uploads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AnalyticsFront::SetProperty("difficulty", c.value);
        provider.Client().WaitForUploads();
        ASSERT_EQ(server.Requests().size(), ++uploads) << "every property is followed by an upload";
        Json record = Uploaded().back();
        EXPECT_EQ(record["event_type"], "$identify");
        const Json& set = record["user_properties"]["$set"];
        EXPECT_EQ(set, (Json{{"difficulty", c.expected}}));
        // The JSON library compares numbers by value across types, so -4 and -4.0 count as equal.
        // Only the type check shows that an int was sent as an integer and a float as a
        // floating-point number.
        EXPECT_EQ(set["difficulty"].type(), c.expected.type());
    }
    AnalyticsFront::SetProperty("name", "from a C string");
    provider.Client().WaitForUploads();
    EXPECT_TRUE(Uploaded().back()["user_properties"]["$set"]["name"].is_string());
    // The events that follow carry the properties as they now stand.
    AnalyticsFront::Event("After").Send(true);
    provider.Client().WaitForUploads();
    // An ordinary event carries the properties flat, without the $set wrapper of $identify. The
    // loop set difficulty four times, so only its last value, false, remains.
    EXPECT_EQ(Uploaded().back()["user_properties"],
              (Json{{"difficulty", false}, {"name", "from a C string"}}));
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Error, "Unknown user property type"));
}

TEST_F(AmplitudeProviderTest, AnUnsupportedPropertyTypeSetsNothingLogsItsTypeAndStillUploads) {
    AmplitudeProvider provider;
    // Types are matched exactly, without conversion: 7 would fit an int and 2.5 a float, yet
    // uint32_t and double are both refused. The log line gives the readable C++ type name.
    struct Case {
        std::any value;
        const char* line;
    } cases[] = {
        {uint32_t(7), "AmplitudeProvider:: Unknown user property type 'unsigned int'"},
        {2.5, "AmplitudeProvider:: Unknown user property type 'double'"},
        {std::vector<int>{1},
         "AmplitudeProvider:: Unknown user property type 'std::vector<int, std::allocator<int> >'"},
    };
    std::size_t uploads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case so that a matching line must have been logged by this one.
        capture->entries.clear();
        // Something is waiting, so the upload that follows shows on the server.
        AnalyticsFront::Event("Before").Send(false);
        AnalyticsFront::SetProperty("odd", c.value);
        provider.Client().WaitForUploads();
        EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, c.line));
        ASSERT_EQ(server.Requests().size(), ++uploads);
        for (const Json& record : Uploaded()) EXPECT_NE(record["event_type"], "$identify");
    }
}

TEST_F(AmplitudeProviderTest, TheStoredOptOutDeletesTheQueueAndStopsSendingFromTheNextRunOn) {
    // The settings outlive both provider blocks below, which is how the choice made in the first
    // run reaches the second.
    Engine::Settings settings(Engine::Settings::PathIn(folder.Path().string()));
    Game::GameSettings::Scope settingsScope(&settings);
    {
        AmplitudeProvider provider;
        AnalyticsFront::Event("LoadScene").Arg("Name", "StartRoom").Send(false);
        provider.Client().WaitForUploads();
        AnalyticsOptOut::Set(true);  // what the settings screen calls
        // The default passed here is 0, so a result of 1 must be the stored value. The check after
        // opting back in passes 1 and expects 0 for the same reason.
        EXPECT_EQ(settings.GetInt(AnalyticsOptOut::Key, 0), 1);
        // Zero covers the session_start record as well as LoadScene.
        EXPECT_EQ(provider.Client().PendingCount(), 0u);
        AnalyticsFront::Event("Urgent").Send(true);
        provider.Client().WaitForUploads();
        EXPECT_TRUE(server.Requests().empty());
    }
    ::Analytics::Client::ShutdownInstances();
    {
        // The shutdown above ended the named client, so this provider has to set one up again
        // instead of picking up the one that was opted out while running.
        AmplitudeProvider provider;  // the next run reads the choice
        EXPECT_TRUE(provider.Client().OptedOut());
        AnalyticsFront::Event("Urgent").Send(true);
        provider.Client().WaitForUploads();
        EXPECT_TRUE(server.Requests().empty());
        AnalyticsOptOut::Set(false);
        EXPECT_EQ(settings.GetInt(AnalyticsOptOut::Key, 1), 0);
        AnalyticsFront::Event("Counted").Send(true);
        provider.Client().WaitForUploads();
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    std::vector<std::string> names;
    for (const Json& record : Uploaded()) names.push_back(record["event_type"]);
    // There is no session_start: the first run's was deleted with the queue, and the second run
    // began opted out. Opting back in brings back neither that nor the refused Urgent events.
    EXPECT_EQ(names, (std::vector<std::string>{"Counted"}));
}

TEST_F(AmplitudeProviderTest, TheGamesEventsArriveAsTheServiceStoresThem) {
    AmplitudeProvider provider;
    AnalyticsFront::Event("LoadMenu").Send(false);
    AnalyticsFront::Event("LoadScene").Arg("Name", "StartRoom").Send(false);
    AnalyticsFront::Event("PlayStory").Arg("Name", "Prologue").Send(false);
    AnalyticsFront::Event("StartRoomRespawn").Send(false);
    AnalyticsFront::SetProperty("difficulty", int32_t(2));  // followed by an upload
    provider.Client().WaitForUploads();

    auto events = server.Accepted();
    // One session_start, four events and one $identify. This has to be an ASSERT, because the loop
    // below uses the same index into the six expected entries and would run past them if more
    // events had arrived.
    ASSERT_EQ(events.size(), 6u);
    struct Expected {
        const char* type;
        Json properties;
    } expected[] = {{"session_start", Json::object()},      {"LoadMenu", Json::object()},
                    {"LoadScene", {{"Name", "StartRoom"}}}, {"PlayStory", {{"Name", "Prologue"}}},
                    {"StartRoomRespawn", Json::object()},   {"$identify", Json::object()}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(expected[i].type);
        EXPECT_EQ(events[i]["event_type"], expected[i].type);
        EXPECT_EQ(events[i]["event_properties"], expected[i].properties);
        EXPECT_EQ(events[i]["device_id"], provider.Client().DeviceId());
        // Each record is compared with the first, so all six must belong to the session opened
        // when the client was set up.
        EXPECT_EQ(events[i]["session_id"], events[0]["session_id"]);
    }
    EXPECT_EQ(events[5]["user_properties"], (Json{{"$set", {{"difficulty", 2}}}}));
}

}  // namespace
