#pragma once
// A walkthrough: the steps a bot takes to play a level through the player's own controls. The
// file is JSON (see the README's "Walkthroughs"):
//
//   { "steps": [
//       { "waitReply": "RoomStart" },
//       { "walk": [[1.5, 2.0], [2.2, 3.1]], "within": 0.3 },
//       { "use": "Room/Desk/Drawer", "timeout": 8 },
//       { "waitProgress": { "Activated": "Room1DrawerDoor" } },
//       { "expectLevel": "prison", "timeout": 30 } ] }
//
// { "play": "prison.json" } plays another walkthrough's steps in its place (the path is taken
// from the including file's folder), so levels' walkthroughs chain into a whole game.
// Every step may carry "timeout" (seconds of game time, default 20) and "note" (shown in
// failures); "walk" and "look" may carry "upTo": seconds after which they count as done where
// they are (a walk into a loop that carries the player back, a look that is interrupted). Reading
// checks every step and field and names the file, the step and the field.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace App {

struct WalkthroughStep {
    enum class Kind {
        Wait,          // "wait": seconds
        Walk,          // "walk": a point [x, z], a list of points, or an object path
        Look,          // "look": an object path or a point [x, y, z]
        Turn,          // "turn": [yaw, pitch] in degrees
        Use,           // "use": an object path: aim until the selector shows it, tap Use
        Tap,           // "tap": a screen element's path: wait until it takes taps, tap it
        WaitReply,     // "waitReply": a reply name: it has been played and the narrator is silent
        WaitProgress,  // "waitProgress": { "Found"|"Collected"|"Activated": element name }
        WaitControls,  // "waitControls": true (the player walks again) or false (taken away)
        WaitActive,    // "waitActive": object path, with "value" (default true)
        WaitLog,       // "waitLog": text that a log entry contains
        WaitNear,      // "waitNear": object path, with "point" [x, z] and "within": it is there
        ExpectLevel,   // "expectLevel": a level name whose load is asked for
        WaitSaved,     // "waitSaved": the level name the settings store holds for continuing
    };

    Kind kind = Kind::Wait;
    std::string description;  // the step as the file says it, for messages
    std::string origin;       // "FILE: step N", for messages
    std::string playedBy;     // the "play" steps that brought it in, innermost first (empty: none)
    double timeout = 20.0;
    double seconds = 0.0;
    std::vector<glm::vec2> points;  // Walk, WaitNear: x, z
    std::string path;               // object or element path; reply, text or level name
    glm::vec3 point{0.0f};          // Look at a point; Turn: yaw, pitch
    bool hasPoint = false;
    glm::vec3 aimOffset{0.0f};  // Look, Use: added to the object's centre
    float within = 0.3f;        // Walk, WaitNear: metres from the (last) point
    double upTo = 0.0;         // Walk, Look: done after this many seconds even if not there (0: no)
    bool value = true;         // WaitControls, WaitActive
    std::string progressKind;  // WaitProgress: Found, Collected or Activated
    int element = 0;           // WaitProgress: the ElementType value
    int reply = 0;             // WaitReply: the ReplyId value
};

struct Walkthrough {
    std::string file;
    std::string level;  // "level": where the walkthrough starts (empty: not said)
    std::vector<WalkthroughStep> steps;

    // Reads and checks `path`; on failure returns false with `error` naming the file, the step
    // (from 1) and the field.
    static bool Read(const std::string& path, Walkthrough& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& label, Walkthrough& out,
                      std::string& error);
};

}  // namespace App
