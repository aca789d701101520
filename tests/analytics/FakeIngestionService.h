/*
 * Judges each request the way the service would and keeps what a test later reads back. The
 * server's thread hands a request to Answer, which records breaches, then lets a scripted answer,
 * the size limits, the invalid rule and the rate limit each refuse it in that order, and stores
 * the events if none does. Test threads set the knobs and take copies of the results under the
 * same mutex, so both sides can run at once. Many breaches are recorded without changing the
 * answer, so a test has to look at Violations as well as at the statuses its client got.
 */
#pragma once
// The hosted ingestion service as its documentation describes it, on 127.0.0.1: it checks every
// request field by field (path, headers, body keys, field types, limits) and files each breach
// as a violation the test expects to stay empty; it answers with the documented statuses and
// bodies, either as the service would (200, 400 for events a rule calls invalid, 413 past the
// limits, 429 past the rate per device) or as the test scripts the next answers. Accepted events
// are kept as the service stores them: one per insert id, a repeat dropped and counted.

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/analytics/LoopbackServer.h"

namespace AnalyticsTest {

class FakeIngestionService {
public:
    using Json = nlohmann::json;
    using InvalidRule = std::function<std::optional<std::string>(const Json& event)>;

    explicit FakeIngestionService(std::string key) : _key(std::move(key)) {
        // The lambda keeps this, so the object has to stay where it was built. The server's thread
        // is already running here, but the members Answer uses were built before it.
        _server.SetResponder([this](const ReceivedRequest& request) { return Answer(request); });
    }

    std::string Url() const { return _server.Url(); }
    LoopbackServer& Server() { return _server; }

    // The next answers, in order, before the service's own judgement applies again.
    void Script(int status, std::string retryAfter = {}) {
        std::lock_guard lock(_mutex);
        // An empty retryAfter leaves the Retry-After header out of the answer.
        _script.push_back({status, std::move(retryAfter)});
    }
    // Events this rule names a field for are refused with a 400 naming them.
    void SetInvalidRule(InvalidRule rule) {
        std::lock_guard lock(_mutex);
        // The rule runs on the server's thread with _mutex held, so it must not call the locking
        // methods of this object: the mutex is not recursive and the call would deadlock. An empty
        // function switches the check off.
        _invalid = std::move(rule);
    }
    // Requests with more events than this get a 413 (the service's own limit is 2,000).
    void SetMaxEvents(std::size_t events) {
        std::lock_guard lock(_mutex);
        // This can lower the limit but not raise it, because Answer also tests against 2000. With
        // 10, a request of 10 events passes and one of 11 gets the 413; with 5000, one of 2001 is
        // still refused.
        _maxEvents = events;
    }
    // Enforces the limit of 30 events per second per device with a 429.
    void EnforceRate(bool on) {
        std::lock_guard lock(_mutex);
        // Send times are recorded just while this is on, so events taken before it was switched on
        // do not count towards the limit.
        _enforceRate = on;
    }

    std::vector<std::string> Violations() {
        std::lock_guard lock(_mutex);
        return _violations;
    }
    std::vector<Json> Accepted() {
        std::lock_guard lock(_mutex);
        return _accepted;
    }
    std::vector<std::string> AcceptedTypes() {
        std::vector<std::string> types;
        // Accepted locks and copies by itself; holding _mutex around this loop would deadlock.
        for (const Json& event : Accepted()) types.push_back(event["event_type"]);
        return types;
    }
    std::size_t Duplicates() {
        std::lock_guard lock(_mutex);
        return _duplicates;
    }
    std::size_t Throttled() {
        std::lock_guard lock(_mutex);
        return _throttled;
    }
    // The events of every request, as sent, in order.
    std::vector<std::vector<Json>> Sent() {
        std::vector<std::vector<Json>> out;
        for (const ReceivedRequest& request : _server.Requests()) {
            // Parsing without exceptions turns a broken body into a discarded value, which is not
            // an object. Such a request still adds an empty list, so the indexes here match those
            // of Requests().
            Json body = Json::parse(request.body, nullptr, false);
            out.push_back(body.is_object() && body["events"].is_array()
                              ? body["events"].get<std::vector<Json>>()
                              : std::vector<Json>{});
        }
        return out;
    }
    std::vector<ReceivedRequest> Requests() { return _server.Requests(); }

private:
    struct Scripted {
        int status;
        std::string retryAfter;
    };

    // Takes no lock: callers run inside Answer, which already holds _mutex.
    void Violation(std::string what) { _violations.push_back(std::move(what)); }

    // The upload time is a constant, so equal requests get equal replies. The events count is that
    // of the request, repeats included.
    static Reply Json200(std::size_t events, std::size_t bytes) {
        return {200,
                Json{{"code", 200},
                     {"events_ingested", events},
                     {"payload_size_bytes", bytes},
                     {"server_upload_time", 1700000000000}}
                    .dump(),
                {}};
    }
    static Reply Error(int status, const std::string& error, Json extra = Json::object()) {
        Json body = {{"code", status}, {"error", error}};
        // Keys in extra are merged over the two basic ones and would replace a code or error of
        // the same name.
        body.update(extra);
        return {status, body.dump(), {}};
    }

    // Checks one event; false when it breaks the documented form.
    bool CheckEvent(const Json& event, std::size_t index) {
        std::string at = "event " + std::to_string(index) + ": ";
        if (!event.is_object()) {
            Violation(at + "not an object");
            return false;
        }
        // A field added to the format has to be listed here and given a need line below; without
        // the first it is reported as unknown, without the second its type goes unchecked.
        static const std::set<std::string> known = {
            "event_type",       "device_id",       "session_id", "time",
            "event_properties", "user_properties", "insert_id",  "platform",
            "os_name",          "app_version",     "language"};
        // Breaches of form clear this flag instead of returning, so one pass reports all of them
        // for the event.
        bool ok = true;
        for (const auto& [name, value] : event.items())
            if (!known.count(name)) {
                Violation(at + "unknown field " + name);
                ok = false;
            }
        // Takes the type test as a pointer to a Json member function. A missing field is a breach
        // just when required, but a field that is present must have the right type either way.
        auto need = [&](const char* name, bool (Json::*is)() const noexcept, bool required) {
            auto found = event.find(name);
            if (found == event.end()) {
                if (required) {
                    Violation(at + "missing " + name);
                    ok = false;
                }
                return;
            }
            if (!((*found).*is)()) {
                Violation(at + name + " has the wrong type");
                ok = false;
            }
        };
        need("event_type", &Json::is_string, true);
        need("device_id", &Json::is_string, true);
        need("session_id", &Json::is_number_integer, true);
        need("time", &Json::is_number_integer, true);
        need("event_properties", &Json::is_object, true);
        need("user_properties", &Json::is_object, true);
        need("insert_id", &Json::is_string, true);
        for (const char* optional : {"platform", "os_name", "app_version", "language"})
            need(optional, &Json::is_string, false);
        // The reads below need the fields to exist with the right types, so a malformed event must
        // leave here.
        if (!ok) return false;
        if (event["event_type"].get<std::string>().empty()) Violation(at + "empty event_type");
        // Counts bytes: "abcd" is reported, "abcde" passes.
        if (event["device_id"].get<std::string>().size() < 5) Violation(at + "device_id too short");
        // Catches times given in seconds: 1700000000 falls below the bound, 1700000000000 does
        // not.
        if (event["time"].get<int64_t>() < 1'000'000'000'000) Violation(at + "time not in ms");
        if (event["session_id"].get<int64_t>() < 1'000'000'000'000)
            Violation(at + "session_id not in ms");
        // Breaches of value, such as a short device_id, are recorded but still return true, since
        // the caller just needs to know that the fields can be read.
        return true;
    }

    Reply Answer(const ReceivedRequest& request) {
        // Held for the whole answer, so a test sees a request's effects either completely or not
        // at all.
        std::lock_guard lock(_mutex);
        if (request.method != "POST") Violation("method " + request.method);
        if (request.path != "/2/httpapi") Violation("path " + request.path);
        // The match is exact: a value with a charset after it is reported too.
        if (request.Header("Content-Type") != "application/json")
            Violation("Content-Type " + request.Header("Content-Type"));
        if (!request.Header("Authorization").empty()) Violation("an Authorization header");
        Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) {
            Violation("body is not a JSON object");
            return Error(400, "Invalid JSON request body");
        }
        for (const auto& [name, value] : body.items())
            if (name != "api_key" && name != "events") Violation("unknown body key " + name);
        if (!body.contains("api_key") || !body["api_key"].is_string()) {
            Violation("no api_key in the body");
            return Error(400, "Request missing required field", {{"missing_field", "api_key"}});
        }
        // A wrong key is recorded, yet the request goes on to be answered like any other.
        if (body["api_key"] != _key) Violation("wrong api_key");
        if (!body.contains("events") || !body["events"].is_array() || body["events"].empty()) {
            Violation("no events array");
            return Error(400, "Request missing required field", {{"missing_field", "events"}});
        }
        const Json& events = body["events"];
        // Covers this request alone. The same id in a later request is an ordinary resend, which
        // _stored handles without a violation.
        std::set<std::string> insertIds;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!CheckEvent(events[i], i)) continue;
            if (!insertIds.insert(events[i]["insert_id"].get<std::string>()).second)
                Violation("insert_id repeated within a request");
        }

        // Requests refused above for their body do not use up a scripted answer. A scripted 200
        // uses one up and falls through to the checks below, so it means "judge this one normally"
        // rather than a sure success.
        if (!_script.empty()) {
            Scripted next = _script.front();
            _script.pop_front();
            if (next.status != 200) {
                Reply reply = Error(next.status, "scripted");
                if (next.status == 429)
                    reply = Error(429, "Too many requests for some devices and users",
                                  {{"eps_threshold", 30}});
                if (!next.retryAfter.empty())
                    reply.headers = "Retry-After: " + next.retryAfter + "\r\n";
                return reply;
            }
        }
        // A body of 999,999 bytes passes, one of 1,000,000 is refused.
        if (events.size() > 2000 || events.size() > _maxEvents || request.body.size() >= 1'000'000)
            return Error(413, "Payload too large");
        if (_invalid) {
            // Maps each field to the indexes of its events: a rule naming "time" for events 1 and
            // 3 gives {"time":[1,3]}. One bad event refuses the whole request and nothing from it
            // is stored.
            Json invalid = Json::object();
            for (std::size_t i = 0; i < events.size(); ++i)
                if (auto field = _invalid(events[i])) invalid[*field].push_back(i);
            if (!invalid.empty())
                return Error(400, "Invalid field values on some events",
                             {{"events_with_invalid_fields", invalid}});
        }
        if (_enforceRate) {
            auto now = std::chrono::steady_clock::now();
            // Counts the request per device first, so that it is taken or refused as a whole.
            std::map<std::string, std::size_t> perDevice;
            for (const Json& event : events) ++perDevice[event.value("device_id", "")];
            for (const auto& [device, count] : perDevice) {
                auto& times = _deviceTimes[device];
                // The window slides: a send exactly one second old no longer counts.
                while (!times.empty() && now - times.front() >= std::chrono::seconds(1))
                    times.pop_front();
                // With 20 sends in the last second, 10 more make 30 and pass, while 11 make 31 and
                // are refused.
                if (times.size() + count > 30) {
                    ++_throttled;
                    return Error(429, "Too many requests for some devices and users",
                                 {{"eps_threshold", 30}, {"throttled_devices", {{device, count}}}});
                }
            }
            // Reached when all devices fit, so a throttled request does not add to the window its
            // retry is measured against.
            for (const Json& event : events)
                _deviceTimes[event.value("device_id", "")].push_back(now);
        }
        for (const Json& event : events) {
            if (!event.is_object() || !event.contains("insert_id")) continue;
            // Ids enter the set just here, after the refusals above, so an event from a refused
            // request is still new when it is sent again.
            if (_stored.insert(event["insert_id"].dump()).second)
                _accepted.push_back(event);
            else
                ++_duplicates;
        }
        return Json200(events.size(), request.body.size());
    }

    std::string _key;
    std::mutex _mutex;
    std::deque<Scripted> _script;
    InvalidRule _invalid;
    std::size_t _maxEvents = 2000;
    bool _enforceRate = false;
    // Each queue runs from oldest to newest, which lets Answer expire times from the front alone.
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> _deviceTimes;
    std::vector<std::string> _violations;
    std::vector<Json> _accepted;
    std::set<std::string> _stored;
    std::size_t _duplicates = 0;
    std::size_t _throttled = 0;
    // Last: its thread calls Answer, so it stops before the rest goes.
    LoopbackServer _server;
};

}  // namespace AnalyticsTest
