/*
 * Turns events and user properties into JSON records, stamps each with time, session, device and a
 * unique id, and pushes the text to an UploadQueue that a background Uploader shares. Set-up calls
 * fill fields that Initialize reads to choose the device identifier, open the queue and, if key
 * and address pass, start the uploader. After that a call goes through Touch, which may change the
 * session, then Record, then Queue. Before it, records wait in _early and Initialize replays them.
 * Results of uploads come back through the queue and are logged by ReportUploads on the calling
 * thread.
 */
#include "analytics/Client.h"

#include <filesystem>
#include <stdexcept>

#include "analytics/DeviceId.h"
#include "analytics/EventStore.h"
#include "analytics/ServerUrl.h"
#include "analytics/UploadQueue.h"
#include "analytics/Uploader.h"
#include "engine/log/Log.h"

namespace Analytics {

namespace {

// Built on first use, so it does not depend on the order in which static objects are constructed.
// Clients are held by pointer, so a reference from Instance stays valid while other names are
// added.
std::map<std::string, std::unique_ptr<Client>>& Instances() {
    static std::map<std::string, std::unique_ptr<Client>> instances;
    return instances;
}

bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

Client& Client::Instance(const std::string& name) {
    auto& instances = Instances();
    auto found = instances.find(name);
    // The client is constructed before emplace runs, so an invalid name throws and leaves the map
    // unchanged.
    if (found == instances.end())
        found = instances.emplace(name, std::make_unique<Client>(name)).first;
    return *found->second;
}

// References handed out earlier by Instance dangle after this. Asking for the same name again
// makes a new client that needs its own set-up and Initialize.
void Client::ShutdownInstances() { Instances().clear(); }

Client::Client(std::string name) : _name(std::move(name)) {
    // Checks the member because the parameter has already been moved from.
    if (!IsValidName(_name))
        throw std::invalid_argument("analytics instance name \"" + _name +
                                    "\" must be 1 to 64 letters, digits, '-' or '_'");
}

Client::~Client() {
    // No logging here: the last instances go at process exit, perhaps after the log itself.
    if (_initialized && _trackSessions) {
        // Goes into the queue before the uploader is stopped; if it is not sent now it waits there
        // as a stored record.
        nlohmann::json end = {{"kind", "session_end"}};
        Record(std::move(end), Now());
    }
    _uploader.reset();
}

std::string Client::Prefix() const { return "analytics instance \"" + _name + "\": "; }

// Returns true when the caller must drop its value. Folder, address and interval are read once, in
// Initialize, so a later change would have no effect on the open queue or the running uploader.
bool Client::RefuseAfterInitialize(const char* what) {
    if (!_initialized) return false;
    Engine::Log::Warning(Prefix() + what + " must come before Initialize; ignored");
    return true;
}

void Client::SetStorageFolder(std::string folder) {
    if (!RefuseAfterInitialize("SetStorageFolder")) _folder = std::move(folder);
}
void Client::SetServerUrl(std::string url) {
    if (!RefuseAfterInitialize("SetServerUrl")) _url = std::move(url);
}
void Client::SetUploadInterval(std::chrono::milliseconds interval) {
    if (!RefuseAfterInitialize("SetUploadInterval")) _interval = interval;
}
void Client::SetSessionTimeout(std::chrono::milliseconds timeout) {
    if (!RefuseAfterInitialize("SetSessionTimeout")) _sessionTimeout = timeout;
}
void Client::SetClock(Clock clock) {
    if (!RefuseAfterInitialize("SetClock")) _clock = std::move(clock);
}
void Client::TrackSessionEvents(bool track) {
    if (!RefuseAfterInitialize("TrackSessionEvents")) _trackSessions = track;
}
void Client::UseAdvertisingIdForDeviceId() {
    if (!RefuseAfterInitialize("UseAdvertisingIdForDeviceId")) _useAdvertisingId = true;
}

// The default is the wall clock, which can be set back. Touch then sees a negative gap and keeps
// the current session.
int64_t Client::Now() const {
    if (_clock) return _clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Client::Initialize(const ProjectKey& key) {
    if (_initialized) {
        Engine::Log::Warning(Prefix() + "already initialised; the second Initialize is ignored");
        return;
    }
    std::string dbPath;
    if (_folder.empty()) {
        Engine::Log::Warning(Prefix() +
                             "no storage folder; events are kept in memory for this run only");
    } else {
        // The name check in the constructor keeps separators out, so this is a single file in the
        // folder: "adventure" gives "analytics-adventure.db".
        dbPath = (std::filesystem::path(_folder) / ("analytics-" + _name + ".db")).string();
    }
    // The identifier's file name does not contain the instance name, so instances that share a
    // folder share one identifier. It must be set before the first Record, which copies it into
    // the record.
    if (_useAdvertisingId && !_folder.empty()) {
        std::string error;
        _deviceId = DeviceId::LoadOrCreate(_folder, error);
        if (!error.empty())
            Engine::Log::Warning(Prefix() + "device identifier not stored (" + error +
                                 "); it holds for this run only");
    } else {
        _deviceId = DeviceId::Generate();
    }
    std::vector<std::string> warnings;
    // Opened whether or not uploads turn out to be possible, because records are queued in both
    // cases.
    _queue = std::make_unique<UploadQueue>(EventStore::Open(dbPath, warnings));
    for (const std::string& warning : warnings) Engine::Log::Warning(Prefix() + warning);

    std::string refusal;
    // Only the first problem found is reported: an empty key, then a malformed one, then the
    // address.
    if (key.Empty())
        refusal = "no project key is configured";
    else if (!key.IsWellFormed())
        refusal = "the project key is not 32 lowercase hexadecimal characters";
    else
        refusal = ServerUrl::Check(_url);
    if (refusal.empty()) {
        Uploader::GlobalInit();
        _uploader =
            std::make_unique<Uploader>(*_queue, UploaderOptions{_url, key, _name, _interval});
    } else {
        // A build without a key or server is a development build; a malformed key or a refused
        // address is a deployment fault.
        bool fault = (!key.Empty() && !key.IsWellFormed()) || (key.IsWellFormed() && !_url.empty());
        // For example, a well-formed key with a refused address logs an error, while a well-formed
        // key with no address, or no key at all, logs information.
        auto level = fault ? Engine::LogLevel::Error : Engine::LogLevel::Information;
        Engine::Log::Write(level, Prefix() + refusal + "; events are queued but not uploaded");
    }
    // From here on LogEvent and SetTypedProperty write to _queue without testing it, so this may
    // be set only once the queue exists.
    _initialized = true;

    int64_t now = Now();
    _sessionId = now;
    _lastActivity = now;
    if (_trackSessions) Record({{"kind", "session_start"}}, now);
    // Early records keep their own time but take the new session. With an event at 1000 and
    // Initialize at 5000, the record has time 1000 and session 5000, and is queued after
    // session_start. Calling Record rather than Touch keeps these older times from moving
    // _lastActivity back.
    for (nlohmann::json& early : _early) {
        // Read out first, because the record is moved away in the next statement.
        int64_t time = early["time"].get<int64_t>();
        Record(std::move(early), time);
    }
    _early.clear();
}

void Client::Touch(int64_t now) {
    // The gap must exceed the timeout. With 300000 ms and a last call at 1000000, a call at
    // 1300000 continues the session and one at 1300001 starts another. The end record is written
    // before _sessionId changes, so it still belongs to the old session.
    if (now - _lastActivity > _sessionTimeout.count()) {
        if (_trackSessions) Record({{"kind", "session_end"}}, _lastActivity);
        _sessionId = now;
        if (_trackSessions) Record({{"kind", "session_start"}}, now);
    }
    _lastActivity = now;
}

// The sequence number starts at 1 and is not reset when the session changes, so two records made
// in the same millisecond still differ. It restarts with each client object; the session time in
// the uid then tells the runs apart.
void Client::Record(nlohmann::json record, int64_t now) {
    record["time"] = now;
    record["session"] = _sessionId;
    record["device"] = _deviceId;
    record["uid"] =
        _deviceId + "-" + std::to_string(_sessionId) + "-" + std::to_string(++_sequence);
    Queue(std::move(record));
}

void Client::Queue(nlohmann::json record) {
    std::string text;
    // dump throws on a string that is not valid UTF-8. The record is then lost, and its sequence
    // number stays used, leaving a gap in the uids.
    try {
        text = record.dump();
    } catch (const nlohmann::json::exception& e) {
        // Text that is not UTF-8 cannot be sent; say which record, not what it held.
        Engine::Log::Error(Prefix() + "record \"" +
                           record.value("name", std::string(record.value("kind", ""))) +
                           "\" dropped: " + e.what());
        return;
    }
    std::size_t dropped = 0;
    if (std::string error = _queue->Push(text, dropped); !error.empty())
        Engine::Log::Error(Prefix() + "cannot queue a record: " + error);
    if (dropped > 0)
        Engine::Log::Warning(Prefix() + "queue full; the " + std::to_string(dropped) +
                             " oldest records were dropped");
}

void Client::LogEvent(const std::string& type, const nlohmann::json& properties) {
    // Logs earlier upload results first, so a caller that only logs events still sees failures.
    if (_initialized) ReportUploads();
    nlohmann::json record = {{"kind", "event"}, {"name", type}};
    // Every event record ends up with an object under "properties": null gives an empty one
    // silently, while an array or a plain value gives an empty one with a warning.
    if (properties.is_object())
        record["properties"] = properties;
    else {
        if (!properties.is_null())
            Engine::Log::Warning(Prefix() + "event \"" + type +
                                 "\": properties are not an object; sent without them");
        record["properties"] = nlohmann::json::object();
    }
    int64_t now = Now();
    if (!_initialized) {
        record["time"] = now;
        _early.push_back(std::move(record));
        return;
    }
    // Must come before Record, so that the event that ends a pause carries the new session. Both
    // use the same `now`, so that event's time equals its session's start.
    Touch(now);
    Record(std::move(record), now);
}

// Shared by all SetUserProperty overloads. JSON has one number type, so the type name beside the
// value tells an int from a float.
void Client::SetTypedProperty(const std::string& name, const char* type, nlohmann::json value) {
    if (_initialized) ReportUploads();
    nlohmann::json record = {
        {"kind", "user_property"}, {"name", name}, {"type", type}, {"value", std::move(value)}};
    int64_t now = Now();
    if (!_initialized) {
        record["time"] = now;
        _early.push_back(std::move(record));
        return;
    }
    Touch(now);
    Record(std::move(record), now);
}

void Client::SetUserProperty(const std::string& name, const std::string& value) {
    SetTypedProperty(name, "string", value);
}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and std::string is not. Null is recorded as an empty string.
void Client::SetUserProperty(const std::string& name, const char* value) {
    SetTypedProperty(name, "string", std::string(value ? value : ""));
}
void Client::SetUserProperty(const std::string& name, int32_t value) {
    SetTypedProperty(name, "int", value);
}
// The value is widened to double, so 0.1f is written as 0.10000000149011612. NaN and infinity are
// written as null.
void Client::SetUserProperty(const std::string& name, float value) {
    SetTypedProperty(name, "float", value);
}
void Client::SetUserProperty(const std::string& name, bool value) {
    SetTypedProperty(name, "bool", value);
}

void Client::UploadEvents() {
    if (!_initialized) {
        Engine::Log::Warning(Prefix() + "UploadEvents before Initialize; nothing to upload yet");
        return;
    }
    ReportUploads();
    // A pass is asked for only when there is an uploader to carry it out.
    if (_uploader) _queue->RequestUpload();
}

void Client::ReportUploads() {
    if (!_queue) return;
    // The counters are independent, so one report can log successes, discarded records and a
    // failure together.
    UploadReport report = _queue->TakeReport();
    if (report.Empty()) return;
    if (report.recordsSent > 0)
        Engine::Log::Information(Prefix() + std::to_string(report.recordsSent) +
                                 " records uploaded in " + std::to_string(report.batchesSent) +
                                 " batches");
    if (report.recordsDiscarded > 0)
        Engine::Log::Warning(Prefix() + std::to_string(report.recordsDiscarded) +
                             " unreadable records found in the queue and dropped");
    if (report.failures > 0)
        Engine::Log::Warning(Prefix() + "upload failed (" + report.lastFailure + "); " +
                             std::to_string(report.recordsKept) +
                             " records kept for a later upload");
}

void Client::WaitForUploads() {
    // Waiting comes first, so the uploads just finished are included in this report.
    if (_uploader) _queue->WaitUntilIdle();
    ReportUploads();
}

std::size_t Client::PendingCount() { return _queue ? _queue->Count() : 0; }

std::vector<nlohmann::json> Client::PendingRecords(std::size_t limit) {
    std::vector<nlohmann::json> out;
    if (!_queue) return out;
    // Parsing without exceptions turns unreadable text into a discarded value, so the result keeps
    // one entry for each row returned by Peek.
    for (const StoredRecord& record : _queue->Peek(limit))
        out.push_back(nlohmann::json::parse(record.json, nullptr, false));
    return out;
}

}  // namespace Analytics
