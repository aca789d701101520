#include "engine/input/ReplayReader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/input/KeyCode.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

struct LineError {
    std::string message;
};

glm::vec2 ReadPair(const Json& j, const char* field) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw LineError{std::string("field \"") + field + "\": expected a list of 2 numbers"};
    glm::vec2 v(j[0].get<double>(), j[1].get<double>());
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw LineError{std::string("field \"") + field + "\": not a finite number"};
    return v;
}

std::vector<int> ReadKeys(const Json& j, const char* field) {
    if (!j.is_array())
        throw LineError{std::string("field \"") + field + "\": expected a list of key codes"};
    std::vector<int> keys;
    for (const Json& k : j) {
        if (!k.is_number_integer() || k.get<long long>() < 0 || k.get<long long>() >= KeyCodeCount)
            throw LineError{std::string("field \"") + field + "\": " + k.dump() +
                            " is not a key code (0.." + std::to_string(KeyCodeCount - 1) + ")"};
        keys.push_back(k.get<int>());
    }
    return keys;
}

std::vector<std::string> ReadNames(const Json& j, const char* field) {
    if (!j.is_array())
        throw LineError{std::string("field \"") + field + "\": expected a list of button names"};
    std::vector<std::string> names;
    for (const Json& n : j) {
        if (!n.is_string())
            throw LineError{std::string("field \"") + field + "\": " + n.dump() + " is not a name"};
        names.push_back(n.get<std::string>());
    }
    return names;
}

bool ReadFlag(const Json& j, const char* field) {
    if (!j.is_boolean())
        throw LineError{std::string("field \"") + field + "\": expected true or false"};
    return j.get<bool>();
}

InputFrame ReadFrame(const Json& j) {
    static const std::set<std::string> known = {"keys",        "keysDown", "buttons",
                                                "buttonsDown", "pointer",  "pointerHeld",
                                                "pointerDown", "joystick", "touchPad"};
    if (!j.is_object()) throw LineError{"a frame is a JSON object"};
    for (auto& [key, value] : j.items())
        if (!known.count(key)) throw LineError{"unknown field \"" + key + "\""};
    InputFrame f;
    if (j.contains("keys")) f.keys = ReadKeys(j["keys"], "keys");
    if (j.contains("keysDown")) f.keysDown = ReadKeys(j["keysDown"], "keysDown");
    if (j.contains("buttons")) f.buttons = ReadNames(j["buttons"], "buttons");
    if (j.contains("buttonsDown")) f.buttonsDown = ReadNames(j["buttonsDown"], "buttonsDown");
    if (j.contains("pointer")) f.pointer = ReadPair(j["pointer"], "pointer");
    if (j.contains("pointerHeld")) f.pointerHeld = ReadFlag(j["pointerHeld"], "pointerHeld");
    if (j.contains("pointerDown")) f.pointerDown = ReadFlag(j["pointerDown"], "pointerDown");
    if (j.contains("joystick"))
        f.joystick = glm::clamp(ReadPair(j["joystick"], "joystick"), -1.0f, 1.0f);
    if (j.contains("touchPad")) f.touchPad = ReadPair(j["touchPad"], "touchPad");
    return f;
}

}  // namespace

std::string ReplayReader::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot open the replay file";
    std::stringstream text;
    text << in.rdbuf();
    return Parse(path, text.str());
}

std::string ReplayReader::Parse(const std::string& label, const std::string& text) {
    _frames.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        Json j = Json::parse(line, nullptr, false);
        std::string where = label + " line " + std::to_string(number) + ": ";
        // A file that fails anywhere gives no frames at all, whatever the fault.
        auto fail = [&](const std::string& message) {
            _frames.clear();
            return where + message;
        };
        if (j.is_discarded()) return fail("not valid JSON");
        if (!header) {
            if (!j.is_object() || !j.contains("format") || j["format"] != "duskroom-input")
                return fail(
                    "not a duskroom input replay (the first line must be "
                    "{\"format\":\"duskroom-input\",...})");
            if (!j.contains("version") || j["version"] != 1) return fail("unsupported replay version");
            header = true;
            continue;
        }
        try {
            _frames.push_back(ReadFrame(j));
        } catch (const LineError& e) {
            return fail(e.message);
        }
    }
    if (!header) return label + ": empty replay file";
    return "";
}

}  // namespace Engine
