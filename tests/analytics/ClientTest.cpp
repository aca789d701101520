// The analytics client against a fake of the ingestion service on 127.0.0.1 that checks every
// request: the records' form, the service's answers (success, refusals, splitting, backoff), and
// the queue under faults (a full disk, a crash between the answer and the delete, two games on
// one folder, a full queue, opting out).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analytics/Backoff.h"
#include "analytics/Client.h"
#include "analytics/RetryAfter.h"
#include "analytics/ServerUrl.h"
#include "engine/log/Log.h"
#include "engine/scene/Services.h"
#include "tests/analytics/FakeIngestionService.h"
#include "tests/analytics/FaultyVfs.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using Analytics::Client;
using Analytics::ProjectKey;
using AnalyticsTest::FakeIngestionService;
using AnalyticsTest::FaultyVfs;
using Json = nlohmann::json;
using namespace std::chrono_literals;

const std::string Key = "0123456789abcdef0123456789abcdef";

std::vector<std::string> Types(const std::vector<Json>& records) {
    std::vector<std::string> types;
    for (const Json& record : records) types.push_back(record["event_type"]);
    return types;
}

std::vector<std::string> InsertIds(const std::vector<Json>& records) {
    std::vector<std::string> ids;
    for (const Json& record : records) ids.push_back(record["insert_id"]);
    return ids;
}

class ClientTest : public ::testing::Test {
protected:
    ~ClientTest() override {
        EXPECT_EQ(service.Violations(), std::vector<std::string>{});
        for (const Engine::LogEntry& entry : capture->entries)
            EXPECT_EQ(entry.text.find(Key), std::string::npos) << entry.text;
    }

    // A client set up the way the game sets up its own, with short waits, on a clock the test
    // turns.
    std::unique_ptr<Client> Make(const std::string& url, const std::string& key = Key,
                                 bool advertisingId = true) {
        auto client = std::make_unique<Client>("adventure");
        client->SetStorageFolder(folder.Path().string());
        client->SetStorageVfs(FaultyVfs::Name);
        client->SetServerUrl(url);
        client->SetUploadInterval(0ms);
        client->SetRetryBackoff(100ms, 1000ms);
        client->SetEventRate(0);
        client->SetQueueTiming({10ms, 50ms});
        client->SetSessionTimeout(1000ms);
        client->SetClock([this] { return now; });
        client->SetLanguage("en");
        client->TrackSessionEvents(true);
        if (advertisingId) client->UseAdvertisingIdForDeviceId();
        client->Initialize(ProjectKey(key));
        return client;
    }
    std::unique_ptr<Client> Make() { return Make(service.Url()); }

    std::size_t LinesWith(const std::string& text) {
        std::size_t lines = 0;
        for (const Engine::LogEntry& entry : capture->entries)
            lines += entry.text.find(text) != std::string::npos;
        return lines;
    }
    bool SomethingMovedAside() {
        for (const std::string& name : folder.Names())
            if (name.find(".corrupt-") != std::string::npos) return true;
        return false;
    }

    FaultyVfs::Scope faults;
    SettingsTest::TempDir folder;
    Engine::ScopedCapture capture;
    FakeIngestionService service{Key};
    int64_t now = 1'700'000'000'000;
};

TEST_F(ClientTest, EveryRecordReachesTheServiceInItsFormatInBatchesOfTheSetSize) {
    auto client = Make();
    client->LogEvent("LoadScene", {{"Name", "StartRoom"}});
    client->LogEvent("Typed", {{"i", int32_t(-3)}, {"u", uint32_t(4000000000u)}, {"f", 0.5f}});
    client->SetUserProperty("s", "text");
    client->SetUserProperty("i", int32_t(-7));
    client->SetUserProperty("f", 1.25f);
    client->SetUserProperty("b", true);
    for (int i = 0; i < 5; ++i) client->LogEvent("Bare");
    EXPECT_EQ(client->PendingCount(), 12u);
    client->WaitForUploads();
    EXPECT_TRUE(service.Requests().empty()) << "nothing is sent until an upload is asked for";

    client->UploadEvents();
    client->WaitForUploads();
    auto sent = service.Sent();
    ASSERT_EQ(sent.size(), 2u) << "batches of 10";
    EXPECT_EQ(sent[0].size(), 10u);
    EXPECT_EQ(client->PendingCount(), 0u);
    std::vector<Json> events = service.Accepted();
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(Types(events),
              (std::vector<std::string>{"session_start", "LoadScene", "Typed", "$identify",
                                        "$identify", "$identify", "$identify", "Bare", "Bare",
                                        "Bare", "Bare", "Bare"}));
    std::set<std::string> ids;
    for (const Json& event : events) {
        EXPECT_EQ(event["device_id"], client->DeviceId());
        EXPECT_EQ(event["session_id"], client->SessionId());
        EXPECT_EQ(event["time"], now);
        EXPECT_EQ(event["platform"], "Linux");
        EXPECT_EQ(event["os_name"], "linux");
        EXPECT_EQ(event["language"], "en");
        ids.insert(event["insert_id"]);
    }
    EXPECT_EQ(ids.size(), 12u) << "one insert id per record";
    EXPECT_EQ(events[1]["event_properties"], (Json{{"Name", "StartRoom"}}));
    EXPECT_EQ(events[2]["event_properties"]["i"].get<int32_t>(), -3);
    EXPECT_EQ(events[2]["event_properties"]["u"].get<uint32_t>(), 4000000000u);
    EXPECT_TRUE(events[2]["event_properties"]["f"].is_number_float());
    struct Expected {
        const char* name;
        Json value;
    } typed[] = {{"s", "text"}, {"i", -7}, {"f", 1.25}, {"b", true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(typed[i].name);
        const Json& set = events[3 + i]["user_properties"]["$set"];
        EXPECT_EQ(set, (Json{{typed[i].name, typed[i].value}}));
        EXPECT_EQ(set[typed[i].name].type(), typed[i].value.type());
    }
    EXPECT_EQ(events[1]["user_properties"], Json::object()) << "none set yet";
    EXPECT_EQ(events[7]["user_properties"],
              (Json{{"s", "text"}, {"i", -7}, {"f", 1.25}, {"b", true}}));
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Information, "12 records uploaded in 2 batches"));
}

TEST_F(ClientTest, A400NamingInvalidEventsDropsExactlyThoseAndDeliversTheRest) {
    service.SetInvalidRule([](const Json& event) -> std::optional<std::string> {
        if (event["event_type"] == "Broken") return "event_type";
        return std::nullopt;
    });
    auto client = Make();
    for (const char* type : {"A", "Broken", "B", "Broken", "C"}) client->LogEvent(type);
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(service.AcceptedTypes(), (std::vector<std::string>{"session_start", "A", "B", "C"}));
    EXPECT_EQ(client->PendingCount(), 0u);
    EXPECT_EQ(LinesWith("refused"), 1u);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning,
                                  "refused 2 records, dropped: events with invalid or missing "
                                  "fields (event_type)"));
}

TEST_F(ClientTest, OtherRefusalsDropTheBatchWithACountAndTheQueueGoesOn) {
    for (int status : {400, 401, 403, 404, 422}) {
        SCOPED_TRACE(status);
        capture->entries.clear();
        auto client = Make();
        client->LogEvent("Refused");
        service.Script(status);
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_EQ(client->PendingCount(), 0u);
        EXPECT_TRUE(capture->Contains(
            Engine::LogLevel::Warning,
            "records, dropped: the service refused a batch (HTTP " + std::to_string(status) + ")"));
        client->LogEvent("After");
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_EQ(service.AcceptedTypes().back(), "After");
        client.reset();
    }
}

TEST_F(ClientTest, A413SplitsTheBatchDownToOneAndDropsOnlyARecordStillTooLarge) {
    service.SetMaxEvents(3);
    auto client = Make();
    for (int i = 0; i < 4; ++i) client->LogEvent("Small" + std::to_string(i));
    client->LogEvent("Huge", {{"blob", std::string(1'100'000, 'x')}});
    for (int i = 4; i < 8; ++i) client->LogEvent("Small" + std::to_string(i));
    client->UploadEvents();
    client->WaitForUploads();

    std::vector<std::string> expected = {"session_start"};
    for (int i = 0; i < 8; ++i) expected.push_back("Small" + std::to_string(i));
    EXPECT_EQ(service.AcceptedTypes(), expected);
    EXPECT_EQ(client->PendingCount(), 0u);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning,
                                  "an event too large for the service (HTTP 413)"));
    for (const auto& events : service.Sent()) EXPECT_LE(events.size(), 10u);
}

TEST_F(ClientTest, FailuresBackOffAndNoRequestBypassesTheWait) {
    struct Case {
        const char* what;
        int status;
        std::string retryAfter;
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {"503, exponential backoff", 503, "", 50ms},
        {"500, exponential backoff", 500, "", 50ms},
        {"429 without Retry-After", 429, "", 50ms},
        {"429 with Retry-After in seconds", 429, "1", 1000ms},
        {"503 with Retry-After as a date", 503, "date", 1000ms},
        {"408", 408, "", 50ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture->entries.clear();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        std::size_t before = service.Requests().size();
        auto client = Make();
        client->LogEvent("Kept");
        std::string retryAfter = c.retryAfter;
        if (retryAfter == "date") {
            // Two seconds on, so that at least one whole second is left after rounding.
            std::time_t at = std::time(nullptr) + 2;
            char text[64];
            std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&at));
            retryAfter = text;
        }
        service.Script(c.status, retryAfter);
        client->UploadEvents();
        service.Server().WaitForRequests(before + 1);
        client->WaitForUploads();
        EXPECT_EQ(client->PendingCount(), 2u) << "kept";
        EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning,
                                      "the service answered HTTP " + std::to_string(c.status)));
        // Asking again during the wait sends nothing more.
        for (int i = 0; i < 5; ++i) client->UploadEvents();
        service.Server().WaitForRequests(before + 2);
        client->WaitForUploads();
        auto requests = service.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_GE(requests[before + 1].arrived - requests[before].arrived, c.atLeast);
        EXPECT_EQ(client->PendingCount(), 0u);
        auto sent = service.Sent();
        EXPECT_EQ(InsertIds(sent[before]), InsertIds(sent[before + 1])) << "the same records";
        client.reset();
    }
}

TEST_F(ClientTest, TheWaitDoublesWithEachFailureInARowUpToItsCap) {
    Analytics::Backoff backoff(100ms, 800ms);
    std::chrono::milliseconds expectedSpan[] = {100ms, 200ms, 400ms, 800ms, 800ms, 800ms};
    for (auto span : expectedSpan) {
        auto wait = backoff.Next();
        EXPECT_GE(wait, span / 2);
        EXPECT_LE(wait, span);
    }
    backoff.Reset();
    EXPECT_LE(backoff.Next(), 100ms);

    struct Case {
        const char* value;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"120", 120s},
        {" 3 ", 3s},
        {"Sun, 06 Nov 1994 08:49:47 GMT", 10s},
        {"Sun, 06 Nov 1994 08:49:27 GMT", 0ms},
        {"soon", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:47", std::nullopt},
    };
    const int64_t at = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    for (const Case& c : cases)
        EXPECT_EQ(Analytics::RetryAfter::Parse(c.value, at), c.wait) << c.value;
}

TEST_F(ClientTest, ANetworkFailureKeepsTheRecordsAndTheServerBackUpGetsThemOnce) {
    auto down = std::make_unique<AnalyticsTest::LoopbackServer>();
    int port = down->Port();
    std::string url = down->Url();
    down.reset();
    auto client = Make(url);
    client->LogEvent("WhileDown");
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(client->PendingCount(), 2u);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "2 records kept for a later upload"));

    AnalyticsTest::LoopbackServer up(port);
    up.WaitForRequests(1);  // the retry after the backoff, without another request
    client->WaitForUploads();
    EXPECT_EQ(client->PendingCount(), 0u);
    ASSERT_EQ(up.Requests().size(), 1u);
    EXPECT_EQ(Types(Json::parse(up.Requests()[0].body)["events"]),
              (std::vector<std::string>{"session_start", "WhileDown"}));
}

TEST_F(ClientTest, RequestsKeepToTheServiceRateOfThirtyEventsASecond) {
    service.EnforceRate(true);
    auto client = std::make_unique<Client>("adventure");
    client->SetStorageFolder(folder.Path().string());
    client->SetServerUrl(service.Url());
    client->SetUploadInterval(0ms);
    client->Initialize(ProjectKey(Key));
    for (int i = 0; i < 44; ++i) client->LogEvent("Paced");
    client->UploadEvents();
    service.Server().WaitForRequests(5);
    client->WaitForUploads();
    EXPECT_EQ(service.Accepted().size(), 44u);
    EXPECT_EQ(service.Throttled(), 0u);
    auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_GE(requests[3].arrived - requests[0].arrived, 1000ms) << "30 events before the 4th";
}

TEST_F(ClientTest, ACrashBetweenTheAnswerAndTheDeleteResendsWithTheSameInsertIds) {
    std::vector<std::string> firstIds;
    {
        auto client = Make();
        for (int i = 0; i < 3; ++i) client->LogEvent("Accepted");
        client->WaitForUploads();  // on disk
        FaultyVfs::WriteFault() = SQLITE_FULL;
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_EQ(service.Accepted().size(), 4u);
        firstIds = InsertIds(service.Accepted());
        EXPECT_EQ(client->PendingCount(), 0u) << "settled in memory";

        // Later passes do not send what was accepted, though its rows are still on disk.
        client->LogEvent("Later");
        client->UploadEvents();
        client->WaitForUploads();
        ASSERT_EQ(service.Sent().size(), 2u);
        EXPECT_EQ(Types(service.Sent()[1]), (std::vector<std::string>{"Later"}));
        EXPECT_EQ(LinesWith("cannot write the analytics queue"), 1u) << "once, not per retry";
        EXPECT_FALSE(SomethingMovedAside());
    }  // the process ends with the deletes never done
    FaultyVfs::WriteFault() = SQLITE_OK;

    now += 60'000;
    auto next = Make();
    next->UploadEvents();
    next->WaitForUploads();
    std::vector<Json> resent = service.Sent().at(2);
    std::vector<std::string> resentIds = InsertIds(resent);
    resentIds.resize(firstIds.size());
    EXPECT_EQ(resentIds, firstIds) << "the same insert ids as the first time";
    EXPECT_EQ(service.Duplicates(), 4u) << "the service drops them";
    EXPECT_EQ(Types(service.Accepted()),
              (std::vector<std::string>{"session_start", "Accepted", "Accepted", "Accepted",
                                        "Later", "session_start"}))
        << "the first run's end was never written";
    EXPECT_EQ(next->PendingCount(), 0u);
    // The write-ahead log is handed back after the deletes.
    EXPECT_EQ(std::filesystem::file_size(folder.File("analytics-adventure.db-wal")), 0u);
}

TEST_F(ClientTest, AFaultyDiskAtStartLeavesTheQueueAloneAndKeepsEventsInMemory) {
    struct Case {
        const char* what;
        int writeFault;
        int readFault;
    } cases[] = {
        {"full disk", SQLITE_FULL, SQLITE_OK},
        {"write error", SQLITE_IOERR_WRITE, SQLITE_OK},
        {"read-only file", SQLITE_READONLY, SQLITE_OK},
        {"read error", SQLITE_OK, SQLITE_IOERR_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        capture->entries.clear();
        std::size_t sentBefore = service.Accepted().size();
        Make().reset();  // a healthy queue left by an earlier run: session start and end
        FaultyVfs::WriteFault() = c.writeFault;
        FaultyVfs::ReadFault() = c.readFault;
        auto client = Make();
        EXPECT_FALSE(SomethingMovedAside());
        EXPECT_FALSE(capture->Contains(Engine::LogLevel::Warning, "moved aside"));
        client->LogEvent("DuringFault");
        client->UploadEvents();
        client->WaitForUploads();
        auto accepted = service.Accepted();
        ASSERT_GT(accepted.size(), sentBefore);
        EXPECT_EQ(accepted.back()["event_type"], "DuringFault") << "sent from memory";
        client.reset();

        FaultyVfs::WriteFault() = SQLITE_OK;
        FaultyVfs::ReadFault() = SQLITE_OK;
        auto healthy = Make();
        healthy->UploadEvents();
        healthy->WaitForUploads();
        std::vector<std::string> types = Types(service.Accepted());
        EXPECT_GE(std::count(types.begin() + static_cast<long>(sentBefore), types.end(),
                             std::string("session_end")),
                  1)
            << "the earlier run's records were kept for a healthy start";
        healthy.reset();
    }
}

TEST_F(ClientTest, ADamagedQueueIsMovedAsideAndANewOneKeepsWorking) {
    SettingsTest::WriteBytes(folder.File("analytics-adventure.db"), std::string(4096, 'x'));
    auto client = Make();
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "is damaged"));
    EXPECT_TRUE(SomethingMovedAside());
    EXPECT_TRUE(client->Durable());
    client->LogEvent("AfterRepair");
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(service.AcceptedTypes(), (std::vector<std::string>{"session_start", "AfterRepair"}));
}

TEST_F(ClientTest, ASecondGameOnTheSameFolderQueuesInMemoryAndNothingIsSentTwice) {
    auto first = Make();
    first->LogEvent("First");
    first->WaitForUploads();
    auto second = Make();
    EXPECT_TRUE(first->Durable());
    EXPECT_FALSE(second->Durable());
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "held by another process"));
    second->LogEvent("Second");
    for (Client* client : {first.get(), second.get()}) {
        client->UploadEvents();
        client->WaitForUploads();
    }
    EXPECT_EQ(service.Accepted().size(), 4u);
    EXPECT_EQ(service.Duplicates(), 0u);
    first.reset();
    second.reset();
    auto third = Make();
    EXPECT_TRUE(third->Durable()) << "the lock went with its holder";
    EXPECT_EQ(Types(third->PendingRecords()),
              (std::vector<std::string>{"session_end", "session_start"}))
        << "only the first game's last record was left on disk";
}

TEST_F(ClientTest, AnotherProcessHoldingTheQueueKeepsThisOneInMemory) {
    std::string lockPath = folder.File("analytics-adventure.db.lock");
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork: another game holding the queue's lock.
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(toParent[1], &held, 1) != 1) ::_exit(1);
        if (::read(toChild[0], &held, 1) != 1) ::_exit(1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(toParent[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    auto client = Make();
    EXPECT_FALSE(client->Durable());
    client->LogEvent("InMemory");
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(service.AcceptedTypes(), (std::vector<std::string>{"session_start", "InMemory"}));
    client.reset();

    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    auto next = Make();
    EXPECT_TRUE(next->Durable()) << "the lock went with the process";
    EXPECT_EQ(Types(next->PendingRecords()), (std::vector<std::string>{"session_start"}))
        << "the other process's file was not touched";
}

TEST_F(ClientTest, AFullQueueDropsTheOldestInBatchesWithALogLinePerBatch) {
    {
        auto client = Make("", "");  // nothing uploaded
        for (int i = 0; i < 2500; ++i) {
            client->LogEvent("E", {{"n", i}});
            ASSERT_LE(client->PendingCount(), 1000u);
        }
        EXPECT_EQ(LinesWith("queue full"), 15u);
        EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning,
                                      "queue full; the 101 oldest records were dropped"));
        auto records = client->PendingRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back()["event_properties"]["n"], 2499);
        EXPECT_EQ(records.size(), client->PendingCount());
        EXPECT_EQ(records.front()["event_properties"]["n"].get<int>(),
                  2500 - static_cast<int>(records.size()));
    }
    auto reopened = Make("", "");
    EXPECT_LE(reopened->PendingCount(), 1000u);
    EXPECT_GE(reopened->PendingCount(), 900u) << "the disk kept what memory kept";
    reopened.reset();

    // A queue that an earlier version let grow past the cap is trimmed when it is loaded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.File("analytics-adventure.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 1500) INSERT INTO records (id, json) "
                           "SELECT 100000 + i, '{\"event_type\":\"Old\"}' FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    capture->entries.clear();
    auto grown = Make("", "");
    EXPECT_EQ(grown->PendingCount(), 901u) << "900 kept, then the new session's start";
    EXPECT_EQ(LinesWith("oldest were dropped"), 1u);
}

TEST_F(ClientTest, OptingOutDeletesTheQueueAndStopsSendingUntilLifted) {
    {
        auto client = Make();
        client->LogEvent("BeforeOptOut");
        client->WaitForUploads();
        client->SetOptOut(true);
        EXPECT_EQ(client->PendingCount(), 0u);
        client->LogEvent("WhileOut");
        client->SetUserProperty("p", true);
        client->UploadEvents();
        client->WaitForUploads();
        EXPECT_TRUE(service.Requests().empty());
        EXPECT_EQ(client->PendingCount(), 0u);
    }
    // Opted out before Initialize, as the provider does from the stored choice: the queue on
    // disk goes too.
    auto client = std::make_unique<Client>("adventure");
    client->SetStorageFolder(folder.Path().string());
    client->SetServerUrl(service.Url());
    client->SetUploadInterval(0ms);
    client->TrackSessionEvents(true);
    client->SetOptOut(true);
    client->Initialize(ProjectKey(Key));
    EXPECT_EQ(client->PendingCount(), 0u);
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_TRUE(service.Requests().empty());
    client->SetOptOut(false);
    client->LogEvent("OptedIn");
    client->UploadEvents();
    client->WaitForUploads();
    EXPECT_EQ(service.AcceptedTypes(), (std::vector<std::string>{"OptedIn"}));
}

TEST_F(ClientTest, NoCallWaitsForTheNetwork) {
    auto client = Make();
    client->LogEvent("First");
    service.Server().Hold();
    client->UploadEvents();
    service.Server().WaitForRequests(1);  // the upload is now in flight and the server sits on it

    // Each of these would hang here, with the answer held, if it waited on the uploader.
    client->LogEvent("During");
    client->SetUserProperty("p", int32_t(1));
    client->UploadEvents();
    EXPECT_EQ(client->PendingCount(), 4u);

    service.Server().Release();
    client->WaitForUploads();
    auto sent = service.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Types(sent[0]), (std::vector<std::string>{"session_start", "First"}));
    EXPECT_EQ(Types(sent[1]), (std::vector<std::string>{"During", "$identify"}));
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(ClientTest, ClosingDuringAnUploadAbandonsItAndKeepsItsRecords) {
    auto client = Make();
    client->LogEvent("InFlight");
    service.Server().Hold();
    client->UploadEvents();
    service.Server().WaitForRequests(1);
    client.reset();  // returns without the server's answer; the request is abandoned
    service.Server().Release();

    auto next = Make();
    EXPECT_EQ(
        Types(next->PendingRecords()),
        (std::vector<std::string>{"session_start", "InFlight", "session_end", "session_start"}));
}

TEST_F(ClientTest, AnEventGivenAsAListIsTheRecordItsJsonFormMakes) {
    auto client = Make("", "");
    client->SetUserProperty("s", "text");
    client->SetUserProperty("f", 1.25f);
    using P = Client::Property;
    const std::string tricky = "a \"quote\", a \\ and a\ttab, \x01, \u00e9\u0436";
    const P listed[] = {{"text", std::string_view(tricky)},
                        {"negative", int64_t(-3)},
                        {"large", int64_t(4000000000)},
                        {"real", double(0.1f)},
                        {"whole", 2.0},
                        {"notANumber", std::nan("")},
                        {"flag", true}};
    const Json asJson = {{"text", tricky}, {"negative", -3}, {"large", 4000000000u},
                         {"real", 0.1f},   {"whole", 2.0},   {"notANumber", nullptr},
                         {"flag", true}};
    client->LogListedEvent("Listed", listed);
    client->LogEvent("Listed", asJson);
    client->LogListedEvent("Bare", {});
    client->LogEvent("Bare");
    const P broken[] = {{"Name", std::string_view("\xff\xfe")}};
    client->LogListedEvent("Broken", broken);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "record \"Broken\" dropped"));

    auto records = client->PendingRecords();
    ASSERT_EQ(Types(records), (std::vector<std::string>{"session_start", "$identify", "$identify",
                                                        "Listed", "Listed", "Bare", "Bare"}));
    for (std::size_t i : {3u, 5u}) {
        Json fromList = records[i], fromJson = records[i + 1];
        EXPECT_NE(fromList["insert_id"], fromJson["insert_id"]);
        fromList.erase("insert_id");
        fromJson.erase("insert_id");
        EXPECT_EQ(fromList, fromJson) << records[i].dump();
    }
    EXPECT_TRUE(records[3]["event_properties"]["whole"].is_number_float());
    EXPECT_EQ(records[3]["user_properties"], (Json{{"s", "text"}, {"f", 1.25}}));
}

TEST_F(ClientTest, ARecordThatCannotBeWrittenAsJsonIsDroppedWithAnErrorAndTheRestGoOn) {
    auto client = Make("", "");
    client->LogEvent("Bad", {{"Name", std::string("\xff\xfe")}});
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "record \"Bad\" dropped"));
    client->SetUserProperty("bad", std::string("\xff"));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "user property dropped"));
    client->LogEvent("Good");
    EXPECT_EQ(Types(client->PendingRecords()), (std::vector<std::string>{"session_start", "Good"}));
}

TEST_F(ClientTest, ASessionEndsAfterLongerThanTheTimeoutInTheBackground) {
    auto client = Make("", "");
    int64_t start = now;
    client->LogEvent("A");
    now += 10'000;  // a long quiet spell in the foreground is the same session
    client->LogEvent("B");
    client->EnterBackground();
    int64_t away = now;
    now += 1000;  // exactly the timeout: still the same session
    client->EnterForeground();
    client->EnterBackground();
    now += 1001;
    client->EnterForeground();
    client->LogEvent("C");

    auto records = client->PendingRecords();
    EXPECT_EQ(Types(records), (std::vector<std::string>{"session_start", "A", "B", "session_end",
                                                        "session_start", "C"}));
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[2]["session_id"], start);
    EXPECT_EQ(records[3]["session_id"], start);
    EXPECT_EQ(records[3]["time"], away + 1000) << "a session ends when the game left";
    EXPECT_EQ(records[4]["session_id"], now);
    EXPECT_EQ(records[5]["session_id"], now);
}

TEST_F(ClientTest, QueuedRecordsOutliveTheClientAndTheNextRunSendsThem) {
    std::string firstDevice;
    {
        auto first = Make();
        firstDevice = first->DeviceId();
        first->LogEvent("BeforeExit");
    }  // never uploaded: the game closed
    now += 60'000;
    auto second = Make();
    EXPECT_EQ(second->DeviceId(), firstDevice)
        << "the stored identifier stands for the advertising one";
    second->UploadEvents();
    second->WaitForUploads();
    auto events = service.Accepted();
    EXPECT_EQ(Types(events), (std::vector<std::string>{"session_start", "BeforeExit", "session_end",
                                                       "session_start"}));
    EXPECT_NE(events[0]["session_id"], events[3]["session_id"]);
    second.reset();

    auto withoutAdvertisingId = Make(service.Url(), Key, false);
    EXPECT_NE(withoutAdvertisingId->DeviceId(), firstDevice)
        << "without it every run is a new device";
    EXPECT_EQ(withoutAdvertisingId->DeviceId().size(), 32u);
}

TEST_F(ClientTest, WithoutAUsableKeyOrAddressRecordsAreQueuedAndNothingIsSent) {
    struct Case {
        const char* what;
        std::string key, url;
        Engine::LogLevel level;
        const char* line;
    } cases[] = {
        {"no key", "", service.Url(), Engine::LogLevel::Information,
         "no project key is configured"},
        {"upper-case key", "0123456789ABCDEF0123456789ABCDEF", service.Url(),
         Engine::LogLevel::Error, "the project key is not 32 lowercase hexadecimal characters"},
        {"key with a line break", Key.substr(0, 31) + "\n", service.Url(), Engine::LogLevel::Error,
         "the project key is not 32"},
        {"no address", Key, "", Engine::LogLevel::Information, "no server address is configured"},
        {"plain http to another machine", Key, "http://192.0.2.1", Engine::LogLevel::Error,
         "plain http is only allowed to this machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture->entries.clear();
        auto client = Make(c.url, c.key);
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
    EXPECT_TRUE(service.Requests().empty());
}

TEST(ServerUrl, AllowsHttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://ingest.example", true},
        {"HTTPS://ingest.example:8443/", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://[::1]:9", true},
        {"http://ingest.example", false},
        {"http://127.0.0.2", false},
        {"https://user:secret@ingest.example", false},
        {"ftp://ingest.example", false},
        {"ingest.example", false},
        {"https://ingest.example/a b", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Analytics::ServerUrl::IsAllowed(c.url), c.allowed) << c.url;
}

TEST_F(ClientTest, CallsBeforeInitialiseAreQueuedByItAndSetUpAfterItIsRefused) {
    Client client("adventure");
    client.SetStorageFolder(folder.Path().string());
    client.SetServerUrl(service.Url());
    client.SetUploadInterval(0ms);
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
    EXPECT_EQ(Types(records), (std::vector<std::string>{"Early", "$identify"}))
        << "no session records: tracking was off";
    EXPECT_EQ(records[0]["device_id"], client.DeviceId());
    EXPECT_EQ(records[1]["user_properties"], (Json{{"$set", {{"early", true}}}}));
    EXPECT_THROW(Client("bad/name"), std::invalid_argument);
}

TEST(ClientInstances, TheSameNameGivesTheSameClient) {
    Engine::Services services;
    Client& a = Client::Instance("adventure-test");
    EXPECT_EQ(&a, &Client::Instance("adventure-test"));
    EXPECT_NE(&a, &Client::Instance("other-test"));
}

}  // namespace
