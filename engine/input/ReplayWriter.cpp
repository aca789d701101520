/*
 * Writes a replay as text: the constructor creates the file and puts down the header line, then
 * each Write adds one frame as one line of JSON. The field names and shapes must agree with those
 * ReplayReader accepts, as it refuses names it does not know.
 */
#include "engine/input/ReplayWriter.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Engine {

// An existing file at this path is emptied.
ReplayWriter::ReplayWriter(const std::string& path) : _path(path), _out(path, std::ios::trunc) {
    if (!_out) throw std::runtime_error("cannot create replay file " + path);
    _out << R"({"format":"duskroom-input","version":1})" << '\n';
}

ReplayWriter::~ReplayWriter() { _out.flush(); }

void ReplayWriter::Write(const InputFrame& f) {
    nlohmann::ordered_json line;
    line["keys"] = f.keys;
    line["keysDown"] = f.keysDown;
    line["buttons"] = f.buttons;
    line["buttonsDown"] = f.buttonsDown;
    // Floats widen to doubles exactly and print to round-trip, so a replay reads back bit for bit.
    line["pointer"] = {f.pointer.x, f.pointer.y};
    line["pointerHeld"] = f.pointerHeld;
    line["pointerDown"] = f.pointerDown;
    line["joystick"] = {f.joystick.x, f.joystick.y};
    line["touchPad"] = {f.touchPad.x, f.touchPad.y};
    // Presses and dt are left out when there is nothing to say, which the reader takes as their
    // defaults.
    if (!f.presses.empty()) {
        nlohmann::ordered_json presses = nlohmann::ordered_json::array();
        for (const UiPress& p : f.presses)
            presses.push_back({p.down ? 1 : 0, p.position.x, p.position.y, p.pointerId});
        line["presses"] = presses;
    }
    if (f.dt > 0.0) line["dt"] = f.dt;
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped, so one
    // line stays one frame. Invalid UTF-8 in a button name is replaced instead of making dump
    // throw.
    _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushed after frames 60, 120 and so on, which bounds how much a crash can lose.
    if (++_frames % 60 == 0) _out.flush();
}

}  // namespace Engine
