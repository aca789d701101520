#pragma once
// One entry of a PlayStoryAction: a reply and how long to wait before handing it over.

#include "game/story/StoryConfig.h"

namespace Game::Story {

struct StoryAction {
    float Delay = 0.0f;
    StoryConfig::ReplyId ReplyId = StoryConfig::ReplyId::RoomStart;

    template <class List>
    static void Describe(List& f) {
        f.Field("Delay", &StoryAction::Delay).Field("ReplyId", &StoryAction::ReplyId);
    }
};

}  // namespace Game::Story
