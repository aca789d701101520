// The analytics client against a server of the test's own on 127.0.0.1: what a batch holds,
// that failed uploads keep their records for a retry that sends them once, that records outlive
// the process, and that no call waits for the network.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/Client.h"
#include "analytics/ServerUrl.h"
#include "engine/log/Log.h"
#include "tests/analytics/LoopbackServer.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using Analytics::Client;
using Analytics::ProjectKey;
using AnalyticsTest::LoopbackServer;
using AnalyticsTest::ReceivedRequest;
using Json = nlohmann::json;

const std::string Key = "0123456789abcdef0123456789abcdef";

std::vector<std::string> Uids(const std::vector<ReceivedRequest>& requests) {
    std::vector<std::string> uids;
    for (const auto& request : requests) {
        Json batch = Json::parse(request.body);
        for (const Json& record : batch["records"])
            uids.push_back(record["uid"].get<std::string>());
    }
    return uids;
}

std::vector<std::string> Names(const Json& records) {
    std::vector<std::string> names;
    for (const Json& record : records)
        names.push_back(record.value("name", record["kind"].get<std::string>()));
    return names;
}

class ClientTest : public ::testing::Test {
protected:
    // A client set up the way the game sets up its own, on a clock the test turns.
    std::unique_ptr<Client> Make(const std::string& url, bool advertisingId = true,
                                 const std::string& key = Key) {
        auto client = std::make_unique<Client>("adventure");
        client->SetStorageFolder(folder.Path().string());
        client->SetServerUrl(url);
        client->SetUploadInterval(std::chrono::milliseconds(0));
        client->SetSessionTimeout(std::chrono::milliseconds(1000));
        client->SetClock([this] { return now; });
        client->TrackSessionEvents(true);
        if (advertisingId) client->UseAdvertisingIdForDeviceId();
        client->Initialize(ProjectKey(key));
        return client;
    }

    void ExpectNoLineHoldsTheKey() {
        for (const Engine::LogEntry& entry : capture->entries)
            EXPECT_EQ(entry.text.find(Key), std::string::npos) << entry.text;
    }

    SettingsTest::TempDir folder;
    Engine::ScopedCapture capture;
    int64_t now = 1'700'000'000'000;
};

TEST_F(ClientTest, AnUploadPostsOneJsonBatchOfTheQueuedRecordsWithTheKeyInTheHeaderOnly) {
    LoopbackServer server;
    auto client = Make(server.Url());
    client->LogEvent("LoadScene", {{"Name", "StartRoom"}});
    client->LogEvent("Typed", {{"i", int32_t(-3)}, {"u", uint32_t(4000000000u)}, {"f", 0.5f}});
    client->LogEvent("Bare");
    client->SetUserProperty("s", "text");
    client->SetUserProperty("i", int32_t(-7));
    client->SetUserProperty("f", 1.25f);
    client->SetUserProperty("b", true);
    EXPECT_EQ(client->PendingCount(), 8u) << "session start, three events, four properties";
    EXPECT_TRUE(server.Requests().empty()) << "nothing is sent until an upload";

    client->UploadEvents();
    client->WaitForUploads();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/batch");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + Key);
    EXPECT_EQ(request.body.find(Key), std::string::npos) << "the key travels in the header alone";

    Json batch = Json::parse(request.body);
    EXPECT_EQ(batch["instance"], "adventure");
    const Json& records = batch["records"];
    EXPECT_EQ(Names(records), (std::vector<std::string>{"session_start", "LoadScene", "Typed",
                                                        "Bare", "s", "i", "f", "b"}));
    for (const Json& record : records) {
        EXPECT_EQ(record["device"], client->DeviceId());
        EXPECT_EQ(record["session"], client->SessionId());
        EXPECT_EQ(record["time"], now);
    }
    EXPECT_EQ(records[1]["properties"], (Json{{"Name", "StartRoom"}}));
    EXPECT_EQ(records[2]["properties"]["i"].get<int32_t>(), -3);
    EXPECT_EQ(records[2]["properties"]["u"].get<uint32_t>(), 4000000000u);
    EXPECT_TRUE(records[2]["properties"]["f"].is_number_float());
    EXPECT_EQ(records[3]["properties"], Json::object());
    struct Expected {
        const char* type;
        Json value;
    } typed[] = {{"string", "text"}, {"int", -7}, {"float", 1.25}, {"bool", true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(typed[i].type);
        const Json& property = records[4 + i];
        EXPECT_EQ(property["kind"], "user_property");
        EXPECT_EQ(property["type"], typed[i].type);
        EXPECT_EQ(property["value"], typed[i].value);
        EXPECT_EQ(property["value"].type(), typed[i].value.type());
    }
    EXPECT_EQ(client->PendingCount(), 0u);
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Information, "8 records uploaded in 1 batches"));
    ExpectNoLineHoldsTheKey();
}

TEST_F(ClientTest, AFailedUploadKeepsEveryRecordAndTheRetrySendsThemOnce) {
    for (bool serverDown : {false, true}) {
        SCOPED_TRACE(serverDown ? "server down" : "server answers 500");
        capture->entries.clear();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        auto server = std::make_unique<LoopbackServer>();
        int port = server->Port();
        std::string url = server->Url();
        if (serverDown)
            server->Stop();
        else
            server->SetStatus(500);

        auto client = Make(url);
        client->LogEvent("One");
        client->LogEvent("Two");
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_EQ(client->PendingCount(), 3u);
        EXPECT_TRUE(
            capture->Contains(Engine::LogLevel::Warning, "3 records kept for a later upload"));
        if (!serverDown) {
            EXPECT_TRUE(
                capture->Contains(Engine::LogLevel::Warning, "the server answered HTTP 500"));
        }
        auto failed = server->Requests();

        if (serverDown) server = std::make_unique<LoopbackServer>(port);
        server->SetStatus(200);
        client->LogEvent("Three");
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_EQ(client->PendingCount(), 0u);
        client->UploadEvents();  // nothing left: no empty batch goes out
        client->WaitForUploads();

        auto requests = server->Requests();
        std::size_t tried = serverDown ? 0 : 1;
        ASSERT_EQ(requests.size(), tried + 1);
        std::vector<ReceivedRequest> accepted(requests.begin() + static_cast<long>(tried),
                                              requests.end());
        EXPECT_EQ(Names(Json::parse(accepted[0].body)["records"]),
                  (std::vector<std::string>{"session_start", "One", "Two", "Three"}));
        if (!serverDown) {
            std::vector<std::string> retried = Uids(accepted);
            ASSERT_EQ(retried.size(), 4u);
            retried.pop_back();
            EXPECT_EQ(Uids(failed), retried) << "the retry carries the very records that failed";
        }
        ExpectNoLineHoldsTheKey();
    }
}

TEST_F(ClientTest, QueuedRecordsOutliveTheClientAndTheNextRunSendsThem) {
    LoopbackServer server;
    std::string firstDevice;
    {
        auto first = Make(server.Url());
        firstDevice = first->DeviceId();
        first->LogEvent("BeforeExit");
    }  // never uploaded: the game closed
    now += 60'000;
    auto second = Make(server.Url());
    EXPECT_EQ(second->DeviceId(), firstDevice)
        << "the stored identifier stands for the advertising one";
    second->UploadEvents();
    second->WaitForUploads();

    Json records = Json::parse(server.Requests().at(0).body)["records"];
    EXPECT_EQ(Names(records), (std::vector<std::string>{"session_start", "BeforeExit",
                                                        "session_end", "session_start"}));
    EXPECT_NE(records[0]["session"], records[3]["session"]);

    auto withoutAdvertisingId = Make(server.Url(), false);
    EXPECT_NE(withoutAdvertisingId->DeviceId(), firstDevice)
        << "without it every run is a new device";
    EXPECT_EQ(withoutAdvertisingId->DeviceId().size(), 32u);
}

TEST_F(ClientTest, NoCallWaitsForTheNetwork) {
    LoopbackServer server;
    auto client = Make(server.Url());
    client->LogEvent("First");
    server.Hold();
    client->UploadEvents();
    server.WaitForRequests(1);  // the upload is now in flight and the server sits on it

    // Each of these would hang here, with the answer held, if it waited on the uploader.
    client->LogEvent("During");
    client->SetUserProperty("p", int32_t(1));
    client->UploadEvents();
    EXPECT_EQ(client->PendingCount(), 4u);

    server.Release();
    client->WaitForUploads();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Names(Json::parse(requests[0].body)["records"]),
              (std::vector<std::string>{"session_start", "First"}));
    EXPECT_EQ(Names(Json::parse(requests[1].body)["records"]),
              (std::vector<std::string>{"During", "p"}));
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(ClientTest, ClosingDuringAnUploadAbandonsItAndKeepsItsRecords) {
    LoopbackServer server;
    auto client = Make(server.Url());
    client->LogEvent("InFlight");
    server.Hold();
    client->UploadEvents();
    server.WaitForRequests(1);
    client.reset();  // returns without the server's answer; the request is abandoned
    server.Release();

    server.SetStatus(200);
    auto next = Make(server.Url());
    EXPECT_EQ(
        Names(next->PendingRecords()),
        (std::vector<std::string>{"session_start", "InFlight", "session_end", "session_start"}));
}

TEST_F(ClientTest, ARecordThatCannotBeWrittenAsJsonIsDroppedWithAnErrorAndTheRestGoOn) {
    auto client = Make("");
    client->LogEvent("Bad", {{"Name", std::string("\xff\xfe")}});
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "record \"Bad\" dropped"));
    client->LogEvent("Good");
    EXPECT_EQ(Names(client->PendingRecords()), (std::vector<std::string>{"session_start", "Good"}));
}

TEST_F(ClientTest, SessionsStartAtInitialiseAndAfterAQuietSpellLongerThanTheTimeout) {
    auto client = Make("");
    int64_t start = now;
    client->LogEvent("A");
    now += 1000;  // exactly the timeout: still the same session
    client->LogEvent("B");
    now += 1001;
    client->LogEvent("C");

    auto records = client->PendingRecords();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"session_start", "A", "B", "session_end",
                                                        "session_start", "C"}));
    EXPECT_EQ(records[2]["session"], start);
    EXPECT_EQ(records[3]["session"], start);
    EXPECT_EQ(records[3]["time"], start + 1000) << "a session ends at its last call";
    EXPECT_EQ(records[4]["session"], now);
    EXPECT_EQ(records[5]["session"], now);
}

TEST_F(ClientTest, WithoutAUsableKeyOrAddressRecordsAreQueuedAndNothingIsSent) {
    LoopbackServer server;
    struct Case {
        const char* what;
        std::string key, url;
        Engine::LogLevel level;
        const char* line;
    } cases[] = {
        {"no key", "", server.Url(), Engine::LogLevel::Information, "no project key is configured"},
        {"upper-case key", "0123456789ABCDEF0123456789ABCDEF", server.Url(),
         Engine::LogLevel::Error, "the project key is not 32 lowercase hexadecimal characters"},
        {"key with a line break", Key.substr(0, 31) + "\n", server.Url(), Engine::LogLevel::Error,
         "the project key is not 32"},
        {"no address", Key, "", Engine::LogLevel::Information, "no server address is configured"},
        {"plain http to another machine", Key, "http://192.0.2.1/batch", Engine::LogLevel::Error,
         "plain http is only allowed to this machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture->entries.clear();
        auto client = Make(c.url, true, c.key);
        EXPECT_FALSE(client->UploadsEnabled());
        EXPECT_TRUE(capture->Contains(c.level, c.line));
        client->LogEvent("Kept");
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_GE(client->PendingCount(), 2u);
        for (const Engine::LogEntry& entry : capture->entries)
            if (!c.key.empty()) {
                EXPECT_EQ(entry.text.find(c.key), std::string::npos) << entry.text;
            }
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(ServerUrl, AllowsHttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://collector.example/batch", true},
        {"HTTPS://collector.example:8443/a?b=c", true},
        {"http://127.0.0.1:8080/batch", true},
        {"http://localhost/batch", true},
        {"http://[::1]:9/batch", true},
        {"http://collector.example/batch", false},
        {"http://127.0.0.2/batch", false},
        {"https://user:secret@collector.example/batch", false},
        {"ftp://collector.example/batch", false},
        {"collector.example/batch", false},
        {"https://collector.example/a b", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Analytics::ServerUrl::IsAllowed(c.url), c.allowed) << c.url;
}

TEST_F(ClientTest, ADamagedQueueIsMovedAsideAndANewOneKeepsWorking) {
    SettingsTest::WriteBytes(folder.File("analytics-adventure.db"), std::string(4096, 'x'));
    LoopbackServer server;
    auto client = Make(server.Url());
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "moved aside"));
    bool keptAside = false;
    for (const std::string& name : folder.Names())
        keptAside |= name.rfind("analytics-adventure.db.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
    client->LogEvent("AfterRepair");
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(Names(Json::parse(server.Requests().at(0).body)["records"]),
              (std::vector<std::string>{"session_start", "AfterRepair"}));
}

TEST_F(ClientTest, CallsBeforeInitialiseAreQueuedByItAndSetUpAfterItIsRefused) {
    LoopbackServer server;
    Client client("adventure");
    client.SetStorageFolder(folder.Path().string());
    client.SetServerUrl(server.Url());
    client.SetUploadInterval(std::chrono::milliseconds(0));
    client.LogEvent("Early", {{"n", 1}});
    client.SetUserProperty("early", true);
    EXPECT_EQ(client.PendingCount(), 0u);
    client.Initialize(ProjectKey(Key));
    client.TrackSessionEvents(true);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning,
                                  "TrackSessionEvents must come before Initialize"));
    client.Initialize(ProjectKey(Key));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "the second Initialize is ignored"));

    auto records = client.PendingRecords();
    EXPECT_EQ(Names(records), (std::vector<std::string>{"Early", "early"}))
        << "no session records: tracking was off";
    EXPECT_EQ(records[0]["device"], client.DeviceId());
    EXPECT_THROW(Client("bad/name"), std::invalid_argument);
}

TEST(ClientInstances, TheSameNameGivesTheSameClient) {
    Client& a = Client::Instance("adventure-test");
    EXPECT_EQ(&a, &Client::Instance("adventure-test"));
    EXPECT_NE(&a, &Client::Instance("other-test"));
    Client::ShutdownInstances();
}

}  // namespace
