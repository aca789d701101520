#pragma once
// The narrator. Plays a reply at most once in its life: cuts off the reply still speaking, plays
// the reply's clip in the player's language on its source (a Russian player without a Russian
// clip hears the English one, with a warning), shows the reply's text in that language on the
// story subtitle line, spread over the length of the clip that plays, and reports "PlayStory" to
// analytics. Other code reaches the teller created last through Instance().

#include <memory>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/story/StoryConfig.h"

namespace Game::Story {

class StoryTeller : public Engine::Component {
public:
    using ReplyId = StoryConfig::ReplyId;

    // The teller created last. Throws std::logic_error while there is none (none yet, or the last
    // one went with its level): a reply asked for in a level without a narrator is a level fault.
    static StoryTeller& Instance();
    static bool HasInstance() { return _instance.IsValid(); }

    // Plays the reply now, or does nothing at all when this teller has played it before. The
    // reply counts as played from the start: when it has no clip (or no config or source is set)
    // this throws std::runtime_error after the voice still speaking was cut off, and no subtitles
    // or analytics follow.
    void Play(ReplyId replyId);
    // Waits `delay` seconds in a routine of this teller (also when 0), then plays the reply.
    void Play(ReplyId replyId, float delay);

    bool HasPlayed(ReplyId replyId) const {
        return _storyPlayed.contains(static_cast<int32_t>(replyId));
    }

    // Registers this teller, the most recent one winning.
    void OnCreate() override;

    template <class List>
    static void Describe(List& f) {
        f.Required("_storyConfig", &StoryTeller::_storyConfig)
            .Required("_audioSource", &StoryTeller::_audioSource);
    }

private:
    Engine::Routine PlayAfter(ReplyId replyId, float delay);

    // Weak: a teller destroyed with its level reads as missing instead of dangling.
    static inline Engine::Ref<StoryTeller> _instance;

    std::shared_ptr<StoryConfig> _storyConfig;
    Engine::Ref<Engine::AudioSource> _audioSource;
    // Never cleared: the once-only rule holds for the teller's whole life.
    std::set<int32_t> _storyPlayed;
};

}  // namespace Game::Story
