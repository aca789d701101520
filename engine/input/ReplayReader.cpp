/*
 * Turns the text of an input replay, one JSON value per line, into InputFrame values. Load reads a
 * whole file and hands it to Parse, which takes the first non-blank line as the header and sends
 * each later one to ReadFrame. The small Read helpers check the JSON shape before they convert,
 * and throw LineError on a mismatch. Parse catches it, puts the label and line number in front and
 * returns the result as the error string. The frames stay in the reader until the next Parse,
 * which clears them first.
 */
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

// Thrown by the field readers with a message that lacks the line number, which only Parse knows.
// It does not derive from std::exception, so it must be caught by its own type.
struct LineError {
    std::string message;
};

// The shape tests run left to right: the size must be known to be 2 before j[0] and j[1] are
// looked at.
glm::vec2 ReadPair(const Json& j, const char* field) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw LineError{std::string("field \"") + field + "\": expected a list of 2 numbers"};
    glm::vec2 v(j[0].get<double>(), j[1].get<double>());
    // Tested on the stored floats, not on the doubles read, because the floats are what the frame
    // keeps.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw LineError{std::string("field \"") + field + "\": not a finite number"};
    return v;
}

std::vector<int> ReadKeys(const Json& j, const char* field) {
    if (!j.is_array())
        throw LineError{std::string("field \"") + field + "\": expected a list of key codes"};
    std::vector<int> keys;
    for (const Json& k : j) {
        // The upper bound is exclusive, so KeyCodeCount itself is refused and the message gives
        // KeyCodeCount - 1 as the last code. One bad code fails the whole line instead of being
        // skipped.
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

// [[1, x, y, pointer], ...]: 1 a press, 0 a release, at canvas units x, y.
std::vector<UiPress> ReadPresses(const Json& j) {
    const char* shape = "field \"presses\": expected a list of [1 or 0, x, y, pointer]";
    if (!j.is_array()) throw LineError{shape};
    std::vector<UiPress> out;
    for (const Json& p : j) {
        // Length 4 is checked before any element is indexed. The coordinates are not tested here,
        // because ReadPair below does that and reports under the same field name.
        if (!p.is_array() || p.size() != 4 || !p[0].is_number_integer() ||
            (p[0] != 0 && p[0] != 1) || !p[3].is_number_integer())
            throw LineError{shape};
        UiPress press;
        press.down = p[0] == 1;
        // The two coordinates are packed into a list of their own to reuse ReadPair: [1, 40, 25,
        // 0] gives a press at (40, 25) with pointer id 0.
        press.position = ReadPair(Json::array({p[1], p[2]}), "presses");
        press.pointerId = p[3].get<int>();
        out.push_back(press);
    }
    return out;
}

InputFrame ReadFrame(const Json& j) {
    // A name missing from this set makes the line fail, so a new frame field has to be added here
    // as well as read below and written by ReplayWriter.
    static const std::set<std::string> known = {
        "keys",        "keysDown", "buttons",  "buttonsDown", "pointer", "pointerHeld",
        "pointerDown", "joystick", "touchPad", "presses",     "dt"};
    if (!j.is_object()) throw LineError{"a frame is a JSON object"};
    for (auto& [key, value] : j.items())
        if (!known.count(key)) throw LineError{"unknown field \"" + key + "\""};
    InputFrame f;
    // Each lookup is guarded by contains, since operator[] on a const JSON object requires the key
    // to exist. A field left out keeps the value a new InputFrame has.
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
    if (j.contains("presses")) f.presses = ReadPresses(j["presses"]);
    if (j.contains("dt")) {
        const Json& dt = j["dt"];
        // Zero is refused, and 10 is the largest length accepted. ReplayWriter leaves the field
        // out when dt is not above zero, so its lines never hold a zero here.
        if (!dt.is_number() || !(dt.get<double>() > 0.0 && dt.get<double>() <= 10.0))
            throw LineError{"field \"dt\": expected the frame's seconds, above 0 and up to 10"};
        f.dt = dt.get<double>();
    }
    return f;
}

}  // namespace

std::string ReplayReader::Load(const std::string& path) {
    // Binary mode passes the bytes through unchanged on every platform; Parse removes the '\r' of
    // CRLF line ends itself.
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
        // Counted before blank lines are skipped, so the number in a message matches the line a
        // text editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // below before anything else is done with it.
        Json j = Json::parse(line, nullptr, false);
        std::string where = label + " line " + std::to_string(number) + ": ";
        // A file that fails anywhere gives no frames at all, whatever the fault.
        auto fail = [&](const std::string& message) {
            _frames.clear();
            return where + message;
        };
        if (j.is_discarded()) return fail("not valid JSON");
        if (!header) {
            // The object test comes first because a line may be valid JSON of another kind, such
            // as a list. Other header fields are ignored, unlike unknown fields in a frame.
            if (!j.is_object() || !j.contains("format") || j["format"] != "duskroom-input")
                return fail(
                    "not a duskroom input replay (the first line must be "
                    "{\"format\":\"duskroom-input\",...})");
            if (!j.contains("version") || j["version"] != 1)
                return fail("unsupported replay version");
            header = true;
            continue;
        }
        try {
            _frames.push_back(ReadFrame(j));
        } catch (const LineError& e) {
            return fail(e.message);
        }
    }
    // Reached when the text is empty or holds only blank lines. A header with no frames after it
    // is a valid replay of zero frames.
    if (!header) return label + ": empty replay file";
    return "";
}

}  // namespace Engine
