#pragma once
// An action that hands the next reply of its list to the story teller on each run, after that
// entry's delay. A run while an entry still waits drops that wait and starts the same entry over
// with its full delay: the list only advances once a reply was handed over. With `_once` the list
// is played through once and later runs do nothing; otherwise it starts over, and replies already
// spoken are skipped by the teller itself.

#include <vector>

#include "engine/routine/Routine.h"
#include "game/interaction/ActionBehaviour.h"
#include "game/story/StoryAction.h"

namespace Game::Story {

class PlayStoryAction : public ActionBehaviour {
public:
    // An empty list does nothing, whether or not it repeats.
    void Run() override;

    // How many replies this action has handed over.
    int NextReply() const { return _nextReply; }

    template <class List>
    static void Describe(List& f) {
        f.Field("_replies", &PlayStoryAction::_replies).Field("_once", &PlayStoryAction::_once);
    }

private:
    Engine::Routine Play();

    std::vector<StoryAction> _replies;
    bool _once = true;
    int _nextReply = 0;
};

}  // namespace Game::Story
