#pragma once
// Starts one reply when its level starts: `_delay` seconds after the first frame begins (a delay
// of 0 still waits for a later frame), on the story teller registered at that moment.

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/story/StoryConfig.h"

namespace Game::Story {

class PlayStoryBehaviour : public Engine::Component {
public:
    void OnStart() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_replyId", &PlayStoryBehaviour::_replyId)
            .Field("_delay", &PlayStoryBehaviour::_delay);
    }

private:
    Engine::Routine Play();

    StoryConfig::ReplyId _replyId = StoryConfig::ReplyId::RoomStart;
    float _delay = 0.0f;
};

}  // namespace Game::Story
