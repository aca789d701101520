#pragma once
// Writes one line to the log when run: a stand-in action for demo levels and tests, where the
// scripted actions proper are not needed.

#include <string>

#include "game/interaction/ActionBehaviour.h"

namespace Game {

class LogAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_message", &LogAction::_message);
    }

private:
    std::string _message;
};

}  // namespace Game
