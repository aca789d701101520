/*
 * Turns walkthrough JSON into a flat list of checked steps. ParseInto checks the file's outer
 * object, then goes through its steps in order: ReadStep turns each ordinary step into a
 * WalkthroughStep, while Played replaces a "play" step with the steps of the file it names, going
 * back through ReadInto and ParseInto. The helpers report a bad value by throwing StepError, which
 * ParseInto catches and turns into an error text and a false return, so reading stops at the first
 * fault. One ReadingStack is shared by the whole recursion to detect files that play themselves.
 */
#include "app/Walkthrough.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game/interaction/ElementType.h"
#include "game/story/StoryConfig.h"

namespace App {

using Json = nlohmann::json;

namespace {

// Thrown by the step readers and caught in ParseInto, which puts the file and step number in
// front. The field is relative to the step, such as "walk[1][0]"; when it is empty the message
// leaves out the field part.
struct StepError {
    std::string field;
    std::string message;
};

// Looks a name up in the enum's name table by exact, case-sensitive match. The result is a plain
// int because WalkthroughStep stores enum values that way.
template <class E>
std::optional<int> EnumValue(const std::string& name) {
    for (auto& [n, v] : Engine::EnumNames<E>::values)
        if (name == n) return static_cast<int>(v);
    return std::nullopt;
}

double Number(const Json& j, const std::string& field, double low, double high) {
    if (!j.is_number())
        throw StepError{field, "expected a number, got " + std::string(j.type_name())};
    double v = j.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Both limits are themselves allowed.
    if (!(v >= low && v <= high))
        throw StepError{field,
                        "must lie between " + std::to_string(low) + " and " + std::to_string(high)};
    return v;
}

std::string Text(const Json& j, const std::string& field) {
    if (!j.is_string() || j.get<std::string>().empty())
        throw StepError{field, "expected a non-empty string, got " + std::string(j.type_name())};
    return j.get<std::string>();
}

glm::vec2 Point2(const Json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2) throw StepError{field, "expected a point [x, z]"};
    return {static_cast<float>(Number(j[0], field + "[0]", -1e5, 1e5)),
            static_cast<float>(Number(j[1], field + "[1]", -1e5, 1e5))};
}

glm::vec3 Point3(const Json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3) throw StepError{field, "expected [x, y, z]"};
    return {static_cast<float>(Number(j[0], field + "[0]", -1e5, 1e5)),
            static_cast<float>(Number(j[1], field + "[1]", -1e5, 1e5)),
            static_cast<float>(Number(j[2], field + "[2]", -1e5, 1e5))};
}

bool Bool(const Json& j, const std::string& field) {
    if (!j.is_boolean()) throw StepError{field, "expected true or false"};
    return j.get<bool>();
}

using Kind = WalkthroughStep::Kind;
const std::map<std::string, Kind> Kinds = {
    {"wait", Kind::Wait},
    {"walk", Kind::Walk},
    {"look", Kind::Look},
    {"turn", Kind::Turn},
    {"use", Kind::Use},
    {"tap", Kind::Tap},
    {"waitReply", Kind::WaitReply},
    {"waitProgress", Kind::WaitProgress},
    {"waitControls", Kind::WaitControls},
    {"waitActive", Kind::WaitActive},
    {"waitLog", Kind::WaitLog},
    {"waitNear", Kind::WaitNear},
    {"expectLevel", Kind::ExpectLevel},
    {"waitSaved", Kind::WaitSaved},
};

// The extra keys each kind takes besides its own, "timeout" and "note".
const std::map<Kind, std::vector<std::string>> Options = {
    {Kind::Walk, {"within", "upTo"}},
    {Kind::Look, {"offset", "upTo"}},
    {Kind::Use, {"offset"}},
    {Kind::WaitActive, {"value"}},
    {Kind::WaitNear, {"point", "within"}},
};

// Reads one step in two passes: the first finds the key that says what the step does, the second
// checks the remaining keys against those allowed for that kind. Only then are values read, so the
// switch can rely on the keys being permitted. Throws StepError on the first fault.
WalkthroughStep ReadStep(const Json& j) {
    if (!j.is_object()) throw StepError{"", "a step is an object like {\"walk\": [1, 2]}"};
    std::optional<std::string> kindName;
    for (auto& [key, value] : j.items()) {
        // Unknown keys are passed over here, since the kind must be known before they can be
        // judged; the second loop refuses them.
        if (!Kinds.contains(key)) continue;
        // Json objects iterate in key order, so for a step with both "walk" and "look" the error
        // names "walk" as the extra one.
        if (kindName)
            throw StepError{key, "a step does one thing; it already says \"" + *kindName + "\""};
        kindName = key;
    }
    if (!kindName) {
        std::string known;
        for (auto& [k, v] : Kinds) known += (known.empty() ? "" : ", ") + k;
        // "play" is added by hand because it has no entry in Kinds: ParseInto expands such steps
        // before ReadStep is called.
        known += ", play";
        throw StepError{"", "says nothing to do (one of " + known + ")"};
    }
    WalkthroughStep s;
    s.kind = Kinds.at(*kindName);
    s.description = *kindName + " " + j[*kindName].dump();
    // Keeps 87 bytes plus three dots, 90 in all. A note is appended afterwards and so is never
    // cut.
    if (s.description.size() > 90) s.description = s.description.substr(0, 87) + "...";
    auto allowed = Options.contains(s.kind) ? Options.at(s.kind) : std::vector<std::string>{};
    for (auto& [key, value] : j.items()) {
        if (key == *kindName) continue;
        if (key == "timeout")
            s.timeout = Number(value, key, 0.01, 36000);
        else if (key == "note")
            s.description += " (" + Text(value, key) + ")";
        else if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            throw StepError{key, "is not a field of a \"" + *kindName + "\" step"};
    }
    // The lower limit of 0.01 keeps 0 free to mean that no limit was given.
    if (j.contains("upTo")) s.upTo = Number(j["upTo"], "upTo", 0.01, 36000);
    const Json& v = j[*kindName];
    const std::string& f = *kindName;
    switch (s.kind) {
        case Kind::Wait:
            s.seconds = Number(v, f, 0, 36000);
            // A wait must not time out before it is over: {"wait": 30} raises the default 20 to
            // 31, while {"wait": 5} leaves it at 20. A shorter explicit "timeout" is raised in the
            // same way.
            s.timeout = std::max(s.timeout, s.seconds + 1.0);
            break;
        case Kind::Walk:
            if (v.is_string()) {
                s.path = Text(v, f);
            } else if (v.is_array() && !v.empty() && v[0].is_array()) {
                for (std::size_t i = 0; i < v.size(); ++i)
                    s.points.push_back(Point2(v[i], f + "[" + std::to_string(i) + "]"));
            } else {
                s.points.push_back(Point2(v, f));
            }
            if (j.contains("within"))
                s.within = static_cast<float>(Number(j["within"], "within", 0.05, 10));
            break;
        case Kind::WaitNear:
            s.path = Text(v, f);
            if (!j.contains("point"))
                throw StepError{"point", "is missing: where [x, z] to wait for"};
            s.points.push_back(Point2(j["point"], "point"));
            if (j.contains("within"))
                s.within = static_cast<float>(Number(j["within"], "within", 0.05, 10));
            break;
        case Kind::Look:
        case Kind::Use:
            // Only "look" accepts a bare point. An array given to "use" falls through to Text and
            // is refused there.
            if (v.is_array() && s.kind == Kind::Look) {
                s.point = Point3(v, f);
                s.hasPoint = true;
            } else {
                s.path = Text(v, f);
            }
            if (j.contains("offset")) s.aimOffset = Point3(j["offset"], "offset");
            break;
        case Kind::Turn: {
            if (!v.is_array() || v.size() != 2)
                throw StepError{f, "expected [yaw, pitch] in degrees"};
            // Yaw goes in x and pitch in y. hasPoint stays false, as it marks a point to look at.
            s.point = {static_cast<float>(Number(v[0], f + "[0]", -720, 720)),
                       static_cast<float>(Number(v[1], f + "[1]", -89, 89)), 0.0f};
            break;
        }
        case Kind::Tap:
        case Kind::WaitLog:
        case Kind::ExpectLevel:
        case Kind::WaitSaved:
            s.path = Text(v, f);
            break;
        case Kind::WaitActive:
            s.path = Text(v, f);
            if (j.contains("value")) s.value = Bool(j["value"], "value");
            break;
        case Kind::WaitControls:
            s.value = Bool(v, f);
            break;
        case Kind::WaitReply: {
            s.path = Text(v, f);
            auto reply = EnumValue<StoryConfig::ReplyId>(s.path);
            if (!reply) throw StepError{f, "\"" + s.path + "\" is not a narrator reply"};
            s.reply = *reply;
            break;
        }
        case Kind::WaitProgress: {
            // Exactly one entry is required, which also makes the v.begin() calls below valid.
            if (!v.is_object() || v.size() != 1)
                throw StepError{f, "expected one entry like {\"Activated\": \"Piano\"}"};
            s.progressKind = v.begin().key();
            if (s.progressKind != "Found" && s.progressKind != "Collected" &&
                s.progressKind != "Activated")
                throw StepError{f + "." + s.progressKind, "must be Found, Collected or Activated"};
            s.path = Text(v.begin().value(), f + "." + s.progressKind);
            auto element = EnumValue<Core::Model::ElementType>(s.path);
            if (!element)
                throw StepError{f + "." + s.progressKind,
                                "\"" + s.path + "\" is not a puzzle element"};
            s.element = *element;
            break;
        }
    }
    return s;
}

// Files being read, outermost first: a file that plays itself, directly or not, is refused.
using ReadingStack = std::vector<std::string>;

bool ParseInto(const std::string& text, const std::string& label, Walkthrough& out,
               std::string& error, ReadingStack& reading);

// The file joins the reading stack in ParseInto, so one that cannot be opened leaves the stack
// unchanged.
bool ReadInto(const std::string& path, Walkthrough& out, std::string& error,
              ReadingStack& reading) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInto(text.str(), path, out, error, reading);
}

// The steps of the file a "play" step names, each marked as played from `origin`.
std::vector<WalkthroughStep> Played(const Json& step, const std::string& label,
                                    const std::string& origin, ReadingStack& reading) {
    for (auto& [key, value] : step.items())
        if (key != "play" && key != "note")
            throw StepError{key, "is not a field of a \"play\" step"};
    std::string name = Text(step["play"], "play");
    namespace fs = std::filesystem;
    // The name is resolved against the including file's folder: "prison.json" played from
    // "walks/all.json" gives "walks/prison.json". An absolute name replaces the folder.
    // Normalizing removes "." and ".." parts so that the loop check below compares like with like.
    std::string path = (fs::path(label).parent_path() / name).lexically_normal().string();
    if (std::find(reading.begin(), reading.end(), path) != reading.end())
        throw StepError{"play", "\"" + path + "\" is already being played (a loop)"};
    Walkthrough inner;
    std::string error;
    if (!ReadInto(path, inner, error, reading)) throw StepError{"play", error};
    // If step 2 of all.json plays a.json, whose step 1 plays b.json, the steps of b.json end up
    // with "a.json: step 1, all.json: step 2". Only the steps are handed on; a "level" in the
    // played file is dropped.
    for (WalkthroughStep& s : inner.steps)
        s.playedBy = s.playedBy.empty() ? origin : s.playedBy + ", " + origin;
    return std::move(inner.steps);
}

// Replaces whatever out held. On failure out may keep the steps read before the fault, so use it
// only when the result is true; error is written only on failure.
bool ParseInto(const std::string& text, const std::string& label, Walkthrough& out,
               std::string& error, ReadingStack& reading) {
    out = {};
    out.file = label;
    reading.push_back(label);
    // Takes the label off the stack on every way out, including the early returns. The stack thus
    // holds just the files still open, and one file may be played twice in a row without counting
    // as a loop.
    struct Popped {
        ReadingStack& r;
        ~Popped() { r.pop_back(); }
    } popped{reading};
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = label + ": not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array() || j["steps"].empty()) {
        error = label + ": expected an object with a non-empty \"steps\" list";
        return false;
    }
    for (auto& [key, value] : j.items())
        if (key != "steps" && key != "level" && key != "note") {
            error = label + ": unknown field \"" + key +
                    "\" (a walkthrough has \"steps\", \"level\", \"note\")";
            return false;
        }
    if (j.contains("level")) {
        if (!j["level"].is_string() || j["level"].get<std::string>().empty()) {
            error = label + ": field \"level\": expected a level name";
            return false;
        }
        out.level = j["level"].get<std::string>();
    }
    const Json& steps = j["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string origin = label + ": step " + std::to_string(i + 1);
        try {
            if (steps[i].is_object() && steps[i].contains("play")) {
                for (WalkthroughStep& s : Played(steps[i], label, origin, reading))
                    out.steps.push_back(std::move(s));
                // Played steps keep the origin from their own file, so the assignment below must
                // be skipped for them.
                continue;
            }
            out.steps.push_back(ReadStep(steps[i]));
            out.steps.back().origin = origin;
        } catch (const StepError& e) {
            // Faults in played files nest: the message of the inner file, with its own step and
            // field, follows the outer "play" step's.
            error = label + ": step " + std::to_string(i + 1) +
                    (e.field.empty() ? "" : ", field \"" + e.field + "\"") + ": " + e.message;
            return false;
        }
    }
    return true;
}

}  // namespace

// The label serves as the file name in messages and also as the path from whose folder "play"
// names are resolved.
bool Walkthrough::Parse(const std::string& text, const std::string& label, Walkthrough& out,
                        std::string& error) {
    ReadingStack reading;
    return ParseInto(text, label, out, error, reading);
}

bool Walkthrough::Read(const std::string& path, Walkthrough& out, std::string& error) {
    ReadingStack reading;
    return ReadInto(path, out, error, reading);
}

}  // namespace App
