#pragma once
// Our analytics client: a named instance that queues events and user properties in the user
// folder and uploads them to the hosted ingestion service (see Uploader) on a background thread.
//
//   Analytics::Client& client = Analytics::Client::Instance("adventure");
//   client.SetStorageFolder(userDir);          // set-up calls come before Initialize
//   client.SetServerUrl("https://ingest.example");
//   client.TrackSessionEvents(true);
//   client.UseAdvertisingIdForDeviceId();
//   client.Initialize(Analytics::ProjectKey(key));
//   client.LogEvent("LoadScene", {{"Name", "StartRoom"}});
//   client.UploadEvents();                     // returns at once; the uploader does the rest
//
// Every call is made on the main thread and none blocks on the network or the disk: a call
// appends a record to the in-memory queue (UploadQueue), whose count it keeps, and the uploader
// thread writes the queue to disk in batches. Outcomes of finished uploads are logged on the
// main thread by the next call (or ReportUploads). Nothing here ever logs the project key.
//
// Each record is an event as the service takes it:
//   { "event_type": "LoadScene", "device_id": "<id>", "session_id": <ms>, "time": <ms>,
//     "event_properties": { "Name": "StartRoom" }, "user_properties": { ... },
//     "insert_id": "<run>-<n>", "platform": ..., "os_name": ..., "app_version": ...,
//     "language": ... }
// Times are milliseconds since the Unix epoch; a session is named by the time it started. The
// insert id is made once per record and kept with it, so that the service drops a record it has
// already accepted. "user_properties" holds the properties set so far in the run; setting one
// also records an "$identify" event whose "user_properties" is {"$set": {name: value}}, so that
// it reaches the service even when no event follows.
//
// Sessions: with tracking on, Initialize starts one ("session_start"); after more than the
// session timeout in the background (EnterBackground/EnterForeground) the next call ends it
// ("session_end" at the time the game went to the background) and starts a new one; destroying
// the client ends the last one.
//
// Opting out (SetOptOut) deletes every queued record, here and on disk, stops uploads and
// records nothing until it is lifted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analytics/ProjectKey.h"
#include "analytics/UploadQueue.h"
#include "analytics/Uploader.h"

namespace Analytics {

class QueueLock;

class Client {
public:
    // Milliseconds since the Unix epoch.
    using Clock = std::function<int64_t()>;
    static constexpr std::chrono::milliseconds DefaultSessionTimeout{30 * 60 * 1000};
    static constexpr std::chrono::milliseconds DefaultUploadInterval{30 * 1000};
    static constexpr std::size_t DefaultBatchSize = 10;

    // One client per name for the life of the engine's services (until ShutdownInstances).
    static Client& Instance(const std::string& name);
    // Ends every named instance's session and stops its uploader, abandoning a running request
    // (its records stay queued). The services do it when they end.
    static void ShutdownInstances();

    // A name of letters, digits, '-' and '_' (it names the queue file); std::invalid_argument
    // otherwise.
    explicit Client(std::string name);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Set-up, before Initialize; afterwards each is refused with a warning.
    // The folder for the queue and the device identifier; without one, records live in memory.
    void SetStorageFolder(std::string folder);
    // The service's address: https, or http to this machine only (see ServerUrl). Without one
    // nothing is uploaded.
    void SetServerUrl(std::string url);
    // Time between scheduled uploads; zero uploads only when asked. Default 30 s.
    void SetUploadInterval(std::chrono::milliseconds interval);
    // Events per request, 1 to 2,000. Default 10.
    void SetBatchSize(std::size_t events);
    // The wait after failed requests: doubling from `base`, at most `cap`.
    void SetRetryBackoff(std::chrono::milliseconds base, std::chrono::milliseconds cap);
    // Requests are paced to this many events per second (the service's limit per device, 30);
    // zero: unpaced.
    void SetEventRate(double eventsPerSecond);
    void SetQueueTiming(QueueTiming timing);
    // An SQLite VFS for the queue file (fault-injection tests).
    void SetStorageVfs(std::string vfs);
    void SetSessionTimeout(std::chrono::milliseconds timeout);
    void SetClock(Clock clock);
    // Sent with every record where known.
    void SetAppVersion(std::string version);
    void SetLanguage(std::string language);
    void TrackSessionEvents(bool track);
    // On desktop the stand-in for the advertising identifier is a random identifier kept in the
    // storage folder (DeviceId); without this call every run is a new device.
    void UseAdvertisingIdForDeviceId();

    // Opens the queue and starts the uploader. A missing or malformed key, or a missing or
    // refused server address, is logged (never the key itself) and leaves uploads off; records
    // are still queued, for a later run that has them. A second call is ignored with a warning.
    void Initialize(const ProjectKey& key);

    // `properties` is an object (or null for none); the record takes a copy during the call.
    // Calls made before Initialize are kept and queued by it.
    void LogEvent(const std::string& type, const nlohmann::json& properties);
    void LogEvent(const std::string& type);
    // LogEvent with the properties as a list (names unique): the record's text is written
    // straight into the queue's pooled buffer, so that once the client is initialised an event
    // allocates nothing (the game sends them during play).
    struct Property {
        std::string_view name;
        std::variant<std::string_view, int64_t, double, bool> value;
    };
    void LogListedEvent(const std::string& type, std::span<const Property> properties);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserProperty(const std::string& name, const char* value);
    void SetUserProperty(const std::string& name, int32_t value);
    void SetUserProperty(const std::string& name, float value);
    void SetUserProperty(const std::string& name, bool value);
    // Asks the uploader for a pass now, unless it is waiting out a failure.
    void UploadEvents();

    // The game went to the background or came back (sessions end after the timeout there).
    void EnterBackground();
    void EnterForeground();

    // True: deletes the queue, stops uploads and records nothing from then on. May come before
    // or after Initialize.
    void SetOptOut(bool optOut);
    bool OptedOut() const { return _optedOut; }

    // Logs what uploads finished since the last report did.
    void ReportUploads();
    // Blocks until the uploader has nothing to do now, then reports (tests; shutdown).
    void WaitForUploads();

    const std::string& Name() const { return _name; }
    bool Initialized() const { return _initialized; }
    bool UploadsEnabled() const { return _uploadsEnabled; }
    bool TracksSessionEvents() const { return _trackSessions; }
    bool UsesAdvertisingId() const { return _useAdvertisingId; }
    // Whether the queue has a file behind it (false: in memory for this run).
    bool Durable() const { return _queue && _queue->Durable(); }
    // Empty before Initialize.
    const std::string& DeviceId() const { return _deviceId; }
    int64_t SessionId() const { return _sessionId; }
    // Records waiting in the queue, oldest first (before Initialize: none).
    std::size_t PendingCount();
    std::vector<nlohmann::json> PendingRecords(std::size_t limit = 2000);

private:
    bool RefuseAfterInitialize(const char* what);
    int64_t Now() const;
    // Ends the session and starts a new one after a long enough stay in the background.
    void Touch(int64_t now);
    void Record(const char* type, nlohmann::json eventProperties, int64_t now,
                const nlohmann::json* userProperties = nullptr);
    void Queue(nlohmann::json record, const std::string& type);
    // The record's text for LogEvent's list form, into `_text`; false (and nothing written) when
    // a text in it is not UTF-8.
    bool WriteRecord(const std::string& type, std::span<const Property> properties, int64_t now);
    void SetTypedProperty(const std::string& name, nlohmann::json value);
    std::string Prefix() const;

    std::string _name;
    std::string _folder;
    std::string _url;
    std::string _vfs;
    UploaderOptions _uploadOptions;
    QueueTiming _queueTiming;
    std::chrono::milliseconds _sessionTimeout = DefaultSessionTimeout;
    Clock _clock;
    bool _trackSessions = false;
    bool _useAdvertisingId = false;
    bool _initialized = false;
    bool _uploadsEnabled = false;
    bool _optedOut = false;

    std::string _deviceId;
    std::string _appVersion;
    std::string _language;
    int64_t _sessionId = 0;
    bool _inBackground = false;
    int64_t _backgroundSince = 0;
    std::string _runId;
    uint64_t _sequence = 0;
    // Held by pointer, like the early calls' records, so that this header needs only the JSON
    // declarations.
    std::unique_ptr<nlohmann::json> _userProperties;
    std::string _userPropertiesText = "{}";  // its text, written into each record
    std::string _text;                       // the record being written (keeps its room)
    // Calls made before Initialize.
    struct Early;
    std::vector<Early> _early;

    // Declared so that the uploader stops (and joins its thread) before the queue and the lock
    // go.
    std::unique_ptr<QueueLock> _lock;
    std::unique_ptr<UploadQueue> _queue;
    std::unique_ptr<Uploader> _uploader;
};

}  // namespace Analytics
