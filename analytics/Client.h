#pragma once
// Our analytics client: a named instance that queues events and user properties durably in the
// user folder and uploads them, in JSON batches over HTTPS, on a background thread.
//
//   Analytics::Client& client = Analytics::Client::Instance("adventure");
//   client.SetStorageFolder(userDir);          // set-up calls come before Initialize
//   client.SetServerUrl("https://collector.example/batch");
//   client.TrackSessionEvents(true);
//   client.UseAdvertisingIdForDeviceId();
//   client.Initialize(Analytics::ProjectKey(key));
//   client.LogEvent("LoadScene", {{"Name", "StartRoom"}});
//   client.UploadEvents();                     // returns at once; the uploader does the rest
//
// Every call is made on the main thread and none blocks on the network: a call writes a record
// to the queue (a local database insert) or asks the uploader for a pass. The uploader thread
// shares only the UploadQueue with us. Outcomes of finished uploads are logged on the main
// thread by the next call (or ReportUploads). Nothing here ever logs the project key.
//
// A batch:
//   { "client": "duskroom-analytics/1", "instance": "adventure", "sent_at": <ms>,
//     "records": [ { "kind": "event", "name": "LoadScene", "properties": { "Name": "StartRoom" },
//                    "time": <ms>, "session": <ms>, "device": "<id>", "uid": "<id>-<session>-<n>"
//                    },
//                  { "kind": "user_property", "name": "difficulty", "type": "int", "value": 2, ...
//                  }, { "kind": "session_start", ... }, { "kind": "session_end", ... } ] }
// sent as a POST with "Authorization: Bearer <project key>". Times are milliseconds since the
// Unix epoch; a session is named by the time it started. "uid" lets the server drop a record it
// has already accepted (a pass can resend a batch whose removal from the queue failed).
//
// Sessions: with tracking on, Initialize starts one and records "session_start"; a call after
// more than the session timeout without any call ends it ("session_end" at the last call's time)
// and starts a new one; destroying the client ends the last one.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/ProjectKey.h"

namespace Analytics {

class UploadQueue;
class Uploader;

class Client {
public:
    // Milliseconds since the Unix epoch.
    using Clock = std::function<int64_t()>;
    static constexpr std::chrono::milliseconds DefaultSessionTimeout{5 * 60 * 1000};
    static constexpr std::chrono::milliseconds DefaultUploadInterval{30 * 1000};

    // One client per name for the life of the process (until ShutdownInstances).
    static Client& Instance(const std::string& name);
    // Ends every named instance's session and stops its uploader, abandoning a running request
    // (its records stay queued). The app calls it at exit; tests between cases.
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
    // https, or http to this machine only (see ServerUrl). Without one nothing is uploaded.
    void SetServerUrl(std::string url);
    // Time between scheduled uploads; zero uploads only when asked. Default 30 s.
    void SetUploadInterval(std::chrono::milliseconds interval);
    void SetSessionTimeout(std::chrono::milliseconds timeout);
    void SetClock(Clock clock);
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
    void LogEvent(const std::string& type, const nlohmann::json& properties = nullptr);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserProperty(const std::string& name, const char* value);
    void SetUserProperty(const std::string& name, int32_t value);
    void SetUserProperty(const std::string& name, float value);
    void SetUserProperty(const std::string& name, bool value);
    // Asks the uploader for a pass now, whatever its schedule.
    void UploadEvents();

    // Logs what uploads finished since the last report did.
    void ReportUploads();
    // Blocks until no upload is asked for or running, then reports (tests; shutdown).
    void WaitForUploads();

    const std::string& Name() const { return _name; }
    bool Initialized() const { return _initialized; }
    bool UploadsEnabled() const { return _uploader != nullptr; }
    bool TracksSessionEvents() const { return _trackSessions; }
    bool UsesAdvertisingId() const { return _useAdvertisingId; }
    // Empty before Initialize.
    const std::string& DeviceId() const { return _deviceId; }
    int64_t SessionId() const { return _sessionId; }
    // Records waiting in the queue, oldest first (before Initialize: none).
    std::size_t PendingCount();
    std::vector<nlohmann::json> PendingRecords(std::size_t limit = 1000);

private:
    bool RefuseAfterInitialize(const char* what);
    int64_t Now() const;
    // Starts a new session when the last call is longer ago than the timeout.
    void Touch(int64_t now);
    void Record(nlohmann::json record, int64_t now);
    void Queue(nlohmann::json record);
    void SetTypedProperty(const std::string& name, const char* type, nlohmann::json value);
    std::string Prefix() const;

    std::string _name;
    std::string _folder;
    std::string _url;
    std::chrono::milliseconds _interval = DefaultUploadInterval;
    std::chrono::milliseconds _sessionTimeout = DefaultSessionTimeout;
    Clock _clock;
    bool _trackSessions = false;
    bool _useAdvertisingId = false;
    bool _initialized = false;

    std::string _deviceId;
    int64_t _sessionId = 0;
    int64_t _lastActivity = 0;
    uint64_t _sequence = 0;
    // Records made before Initialize, without device and session yet.
    std::vector<nlohmann::json> _early;

    // The uploader is declared after the queue so it stops (and joins its thread) first.
    std::unique_ptr<UploadQueue> _queue;
    std::unique_ptr<Uploader> _uploader;
};

}  // namespace Analytics
