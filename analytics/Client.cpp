#include "analytics/Client.h"

#include <utf8cpp/utf8.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "analytics/DeviceId.h"
#include "analytics/EventStore.h"
#include "analytics/QueueLock.h"
#include "analytics/ServerUrl.h"
#include "engine/log/Log.h"
#include "engine/scene/Services.h"

namespace Analytics {

namespace {

// The named clients of a run: ended with the engine's services, after the world has gone.
struct Named {
    std::map<std::string, std::unique_ptr<Client>> clients;
};
std::map<std::string, std::unique_ptr<Client>>& Instances() {
    return Engine::Services::Current().Get<Named>().clients;
}

bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

#if defined(__ANDROID__)
constexpr const char* Platform = "Android";
constexpr const char* OsName = "android";
#elif defined(__APPLE__)
constexpr const char* Platform = "macOS";
constexpr const char* OsName = "macos";
#elif defined(_WIN32)
constexpr const char* Platform = "Windows";
constexpr const char* OsName = "windows";
#else
constexpr const char* Platform = "Linux";
constexpr const char* OsName = "linux";
#endif

// A JSON string: quotes, backslashes and control characters escaped, the rest as it is.
void AppendString(std::string& out, std::string_view text) {
    static const char* const Hex = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += Hex[u >> 4];
            out += Hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class T>
void AppendNumber(std::string& out, T value) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// As the JSON library writes a real number: "null" for one that is not finite, "2.0" for a whole
// one, so that it reads back as a real.
void AppendReal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const std::size_t start = out.size();
    AppendNumber(out, value);
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

}  // namespace

// The event type, its properties (or the user properties for "$identify") and its time.
struct Client::Early {
    std::string type;
    nlohmann::json properties;
    int64_t time;
};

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

Client::Client(std::string name)
    : _name(std::move(name)),
      _userProperties(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    if (!IsValidName(_name))
        throw std::invalid_argument("analytics instance name \"" + _name +
                                    "\" must be 1 to 64 letters, digits, '-' or '_'");
    _uploadOptions.batchSize = DefaultBatchSize;
    _uploadOptions.interval = DefaultUploadInterval;
}

Client::~Client() {
    // No logging here: the last instances go at process exit, perhaps after the log itself.
    if (_initialized && _trackSessions && !_optedOut)
        Record("session_end", nlohmann::json::object(), Now());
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
    if (!RefuseAfterInitialize("SetUploadInterval")) _uploadOptions.interval = interval;
}
void Client::SetBatchSize(std::size_t events) {
    if (RefuseAfterInitialize("SetBatchSize")) return;
    if (events < 1 || events > Uploader::MaxBatch) {
        Engine::Log::Warning(Prefix() + "a batch holds 1 to 2000 events, not " +
                             std::to_string(events) + "; kept at " +
                             std::to_string(_uploadOptions.batchSize));
        return;
    }
    _uploadOptions.batchSize = events;
}
void Client::SetRetryBackoff(std::chrono::milliseconds base, std::chrono::milliseconds cap) {
    if (RefuseAfterInitialize("SetRetryBackoff")) return;
    _uploadOptions.backoffBase = base;
    _uploadOptions.backoffCap = cap;
}
void Client::SetEventRate(double eventsPerSecond) {
    if (!RefuseAfterInitialize("SetEventRate")) _uploadOptions.eventsPerSecond = eventsPerSecond;
}
void Client::SetQueueTiming(QueueTiming timing) {
    if (!RefuseAfterInitialize("SetQueueTiming")) _queueTiming = timing;
}
void Client::SetStorageVfs(std::string vfs) {
    if (!RefuseAfterInitialize("SetStorageVfs")) _vfs = std::move(vfs);
}
void Client::SetSessionTimeout(std::chrono::milliseconds timeout) {
    if (!RefuseAfterInitialize("SetSessionTimeout")) _sessionTimeout = timeout;
}
void Client::SetClock(Clock clock) {
    if (!RefuseAfterInitialize("SetClock")) _clock = std::move(clock);
}
void Client::SetAppVersion(std::string version) {
    if (!RefuseAfterInitialize("SetAppVersion")) _appVersion = std::move(version);
}
void Client::SetLanguage(std::string language) {
    if (!RefuseAfterInitialize("SetLanguage")) _language = std::move(language);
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
    std::unique_ptr<EventStore> store;
    std::vector<StoredRecord> loaded;
    if (_folder.empty()) {
        Engine::Log::Warning(Prefix() +
                             "no storage folder; events are kept in memory for this run only");
    } else {
        std::string path =
            (std::filesystem::path(_folder) / ("analytics-" + _name + ".db")).string();
        _lock = std::make_unique<QueueLock>(path);
        std::string error;
        std::vector<std::string> warnings;
        if (_lock->Held())
            store = EventStore::Open(path, error, warnings, _vfs.empty() ? nullptr : _vfs.c_str());
        else
            error = "its lock is " + _lock->Error();
        for (const std::string& warning : warnings) Engine::Log::Warning(Prefix() + warning);
        std::size_t discarded = 0;
        if (store) loaded = store->LoadAll(discarded, error);
        if (store && !error.empty()) store.reset();
        if (!store) {
            _lock.reset();
            Engine::Log::Warning(Prefix() + "analytics queue \"" + path + "\" is not used (" +
                                 error + "); events are kept in memory for this run only");
        }
        if (discarded > 0)
            Engine::Log::Warning(Prefix() + std::to_string(discarded) +
                                 " unreadable records found in the queue and dropped");
    }
    if (_useAdvertisingId && !_folder.empty()) {
        std::string error;
        _deviceId = DeviceId::LoadOrCreate(_folder, error);
        if (!error.empty())
            Engine::Log::Warning(Prefix() + "device identifier not stored (" + error +
                                 "); it holds for this run only");
    } else {
        _deviceId = DeviceId::Generate();
    }
    // Insert ids are this run's random name and a count: unique without a lookup.
    _runId = DeviceId::Generate().substr(0, 16);
    _queue = std::make_unique<UploadQueue>(std::move(store), std::move(loaded), _queueTiming);
    _text.reserve(1024);
    if (std::size_t dropped = _queue->DroppedAtLoad(); dropped > 0)
        Engine::Log::Warning(Prefix() + "the queue held more than " +
                             std::to_string(UploadQueue::DefaultCapacity) + " records; the " +
                             std::to_string(dropped) + " oldest were dropped");

    std::string refusal;
    if (key.Empty())
        refusal = "no project key is configured";
    else if (!key.IsWellFormed())
        refusal = "the project key is not 32 lowercase hexadecimal characters";
    else
        refusal = ServerUrl::Check(_url);
    _uploadsEnabled = refusal.empty();
    if (_uploadsEnabled) {
        _uploadOptions.server = _url;
        _uploadOptions.key = key;
        Uploader::GlobalInit();
    } else {
        // A build without a key or server is a development build; a malformed key or a refused
        // address is a deployment fault.
        bool fault = (!key.Empty() && !key.IsWellFormed()) || (key.IsWellFormed() && !_url.empty());
        auto level = fault ? Engine::LogLevel::Error : Engine::LogLevel::Information;
        Engine::Log::Write(level, Prefix() + refusal + "; events are queued but not uploaded");
    }
    if (_uploadsEnabled || _queue->Durable())
        _uploader = std::make_unique<Uploader>(*_queue, _uploadOptions);
    _initialized = true;
    if (_optedOut) {
        _queue->Clear();
        _queue->SetUploadsPaused(true);
        _early.clear();
    }

    int64_t now = Now();
    _sessionId = now;
    if (_trackSessions && !_optedOut) Record("session_start", nlohmann::json::object(), now);
    for (Early& early : _early) {
        if (early.type == "$identify")
            SetTypedProperty(early.properties.begin().key(), early.properties.begin().value());
        else
            Record(early.type.c_str(), std::move(early.properties), early.time);
    }
    _early.clear();
}

void Client::Touch(int64_t now) {
    if (!_inBackground) return;
    if (now - _backgroundSince > _sessionTimeout.count()) {
        if (_trackSessions) Record("session_end", nlohmann::json::object(), _backgroundSince);
        _sessionId = now;
        if (_trackSessions) Record("session_start", nlohmann::json::object(), now);
        // The new session's background time starts afresh.
        _backgroundSince = now;
    }
}

void Client::EnterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    _backgroundSince = Now();
}

void Client::EnterForeground() {
    if (!_inBackground) return;
    if (_initialized && !_optedOut) Touch(Now());
    _inBackground = false;
}

void Client::Record(const char* type, nlohmann::json eventProperties, int64_t now,
                    const nlohmann::json* userProperties) {
    nlohmann::json record = {
        {"event_type", type},
        {"device_id", _deviceId},
        {"session_id", _sessionId},
        {"time", now},
        {"event_properties", std::move(eventProperties)},
        {"user_properties", userProperties ? *userProperties : *_userProperties},
        {"insert_id", _runId + "-" + std::to_string(++_sequence)},
        {"platform", Platform},
        {"os_name", OsName},
    };
    if (!_appVersion.empty()) record["app_version"] = _appVersion;
    if (!_language.empty()) record["language"] = _language;
    Queue(std::move(record), type);
}

void Client::Queue(nlohmann::json record, const std::string& type) {
    std::string text;
    try {
        text = record.dump();
    } catch (const nlohmann::json::exception& e) {
        // Text that is not UTF-8 cannot be sent; say which record, not what it held.
        Engine::Log::Error(Prefix() + "record \"" + type + "\" dropped: " + e.what());
        return;
    }
    if (std::size_t dropped = _queue->Push(std::move(text)); dropped > 0)
        Engine::Log::Warning(Prefix() + "queue full; the " + std::to_string(dropped) +
                             " oldest records were dropped");
}

void Client::LogEvent(const std::string& type) { LogEvent(type, nullptr); }

void Client::LogEvent(const std::string& type, const nlohmann::json& properties) {
    if (_optedOut) return;
    if (_initialized) ReportUploads();
    nlohmann::json copy = nlohmann::json::object();
    if (properties.is_object())
        copy = properties;
    else if (!properties.is_null())
        Engine::Log::Warning(Prefix() + "event \"" + type +
                             "\": properties are not an object; sent without them");
    int64_t now = Now();
    if (!_initialized) {
        _early.push_back({type, std::move(copy), now});
        return;
    }
    Touch(now);
    Record(type.c_str(), std::move(copy), now);
}

void Client::LogListedEvent(const std::string& type, std::span<const Property> properties) {
    if (_optedOut) return;
    if (!_initialized) {
        // Kept as the other form keeps it, until Initialize.
        nlohmann::json object = nlohmann::json::object();
        for (const Property& p : properties)
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::string_view>)
                        object[std::string(p.name)] = std::string(v);
                    else
                        object[std::string(p.name)] = v;
                },
                p.value);
        LogEvent(type, object);
        return;
    }
    ReportUploads();
    int64_t now = Now();
    Touch(now);
    if (!WriteRecord(type, properties, now)) {
        Engine::Log::Error(Prefix() + "record \"" + type + "\" dropped: a text in it is not UTF-8");
        return;
    }
    if (std::size_t dropped = _queue->Push(_text); dropped > 0)
        Engine::Log::Warning(Prefix() + "queue full; the " + std::to_string(dropped) +
                             " oldest records were dropped");
}

bool Client::WriteRecord(const std::string& type, std::span<const Property> properties,
                         int64_t now) {
    if (!utf8::is_valid(type.begin(), type.end())) return false;
    for (const Property& p : properties) {
        if (!utf8::is_valid(p.name.begin(), p.name.end())) return false;
        if (const auto* text = std::get_if<std::string_view>(&p.value))
            if (!utf8::is_valid(text->begin(), text->end())) return false;
    }
    // The keys in the order the JSON library writes them.
    std::string& out = _text;
    out.clear();
    out += '{';
    if (!_appVersion.empty()) {
        out += "\"app_version\":";
        AppendString(out, _appVersion);
        out += ',';
    }
    out += "\"device_id\":";
    AppendString(out, _deviceId);
    out += ",\"event_properties\":{";
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (i) out += ',';
        AppendString(out, properties[i].name);
        out += ':';
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string_view>)
                    AppendString(out, v);
                else if constexpr (std::is_same_v<V, bool>)
                    out += v ? "true" : "false";
                else if constexpr (std::is_same_v<V, double>)
                    AppendReal(out, v);
                else
                    AppendNumber(out, v);
            },
            properties[i].value);
    }
    out += "},\"event_type\":";
    AppendString(out, type);
    out += ",\"insert_id\":\"";
    out += _runId;
    out += '-';
    AppendNumber(out, ++_sequence);
    out += '"';
    if (!_language.empty()) {
        out += ",\"language\":";
        AppendString(out, _language);
    }
    out += ",\"os_name\":\"";
    out += OsName;
    out += "\",\"platform\":\"";
    out += Platform;
    out += "\",\"session_id\":";
    AppendNumber(out, _sessionId);
    out += ",\"time\":";
    AppendNumber(out, now);
    out += ",\"user_properties\":";
    out += _userPropertiesText;
    out += '}';
    return true;
}

void Client::SetTypedProperty(const std::string& name, nlohmann::json value) {
    if (_optedOut) return;
    if (!_initialized) {
        _early.push_back({"$identify", {{name, std::move(value)}}, Now()});
        return;
    }
    ReportUploads();
    int64_t now = Now();
    Touch(now);
    nlohmann::json operation = {{"$set", {{name, value}}}};
    try {
        (void)operation.dump();
    } catch (const nlohmann::json::exception& e) {
        // Kept, it would make every later event unsendable.
        Engine::Log::Error(Prefix() + "user property dropped: " + e.what());
        return;
    }
    (*_userProperties)[name] = std::move(value);
    _userPropertiesText = _userProperties->dump();
    Record("$identify", nlohmann::json::object(), now, &operation);
}

void Client::SetUserProperty(const std::string& name, const std::string& value) {
    SetTypedProperty(name, value);
}
void Client::SetUserProperty(const std::string& name, const char* value) {
    SetTypedProperty(name, std::string(value ? value : ""));
}
void Client::SetUserProperty(const std::string& name, int32_t value) {
    SetTypedProperty(name, value);
}
void Client::SetUserProperty(const std::string& name, float value) {
    SetTypedProperty(name, value);
}
void Client::SetUserProperty(const std::string& name, bool value) { SetTypedProperty(name, value); }

void Client::UploadEvents() {
    if (!_initialized) {
        Engine::Log::Warning(Prefix() + "UploadEvents before Initialize; nothing to upload yet");
        return;
    }
    ReportUploads();
    if (_uploadsEnabled && !_optedOut) _queue->RequestUpload();
}

void Client::SetOptOut(bool optOut) {
    if (optOut == _optedOut) return;
    _optedOut = optOut;
    Engine::Log::Information(Prefix() + (optOut
                                             ? "the player opted out: queued events deleted, "
                                               "nothing is recorded or sent"
                                             : "the player opted in again: events are recorded"));
    if (!_initialized) {
        if (optOut) _early.clear();
        return;
    }
    if (optOut) _queue->Clear();
    _queue->SetUploadsPaused(optOut);
}

void Client::ReportUploads() {
    if (!_queue || !_queue->HasReport()) return;
    UploadReport report = _queue->TakeReport();
    if (report.Empty()) return;
    if (report.recordsSent > 0)
        Engine::Log::Information(Prefix() + std::to_string(report.recordsSent) +
                                 " records uploaded in " + std::to_string(report.batchesSent) +
                                 " batches");
    if (report.recordsRefused > 0)
        Engine::Log::Warning(Prefix() + "the service refused " +
                             std::to_string(report.recordsRefused) +
                             " records, dropped: " + report.refusals);
    if (report.failures > 0)
        Engine::Log::Warning(Prefix() + "upload failed (" + report.lastFailure + "); " +
                             std::to_string(report.recordsKept) +
                             " records kept for a later upload");
    if (!report.storeFailure.empty())
        Engine::Log::Warning(Prefix() + "cannot write the analytics queue (" + report.storeFailure +
                             "); its records are kept in memory and written when it works again");
    else if (report.storeRecovered)
        Engine::Log::Information(Prefix() + "the analytics queue is written again");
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
