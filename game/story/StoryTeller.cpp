/*
 * Speaks replies: Play picks clip and text by language, starts the clip, passes the text to the
 * subtitle line with the clip's length and sends an analytics event. OnCreate must have run before
 * Instance is called, since it registers the teller that Instance returns. The delayed Play waits
 * in a routine and ends in the immediate one, so both follow the same rules.
 */
#include "game/story/StoryTeller.h"

#include <stdexcept>
#include <string>

#include "core/Language.h"
#include "engine/log/Log.h"
#include "game/analytics/Analytic.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/interaction/EnumText.h"
#include "game/story/StorySubtitles.h"

namespace Game::Story {

using Game::Service::Analytics::Analytic;
using Game::Service::Analytics::AnalyticsFront;

StoryTeller& StoryTeller::Instance() {
    StoryTeller* teller = _instance.Get();
    if (!teller) throw std::logic_error("StoryTeller::Instance: no story teller in the level");
    return *teller;
}

void StoryTeller::OnCreate() {
    _instance = GetRefAs<StoryTeller>();
    // The narrator is heard at the voice volume and out of the rooms' reverb, wherever placed.
    if (Engine::AudioSource* source = _audioSource.Get())
        source->SetCategory(Engine::AudioCategory::Voice);
}

void StoryTeller::Play(ReplyId replyId) {
    // A repeated reply returns here, before Stop, and so does not interrupt the one being spoken.
    // The id is recorded before the checks below, so a call that throws counts as played too.
    if (!_storyPlayed.insert(static_cast<int32_t>(replyId)).second) return;
    const std::string name = Core::Model::EnumText(replyId);
    Engine::AudioSource* source = _audioSource.Get();
    if (!source)
        throw std::runtime_error(Path() + ": cannot play reply " + name +
                                 ": field _audioSource is not set");
    source->Stop();
    if (!_storyConfig)
        throw std::runtime_error(Path() + ": cannot play reply " + name +
                                 ": field _storyConfig is not set");
    const bool russian = Core::Language::IsRussian();
    std::shared_ptr<Engine::AudioClip> clip =
        russian ? _storyConfig->GetRuClip(replyId) : _storyConfig->GetClip(replyId);
    // The fallback goes one way only: an English game without an English clip throws below, even
    // if a Russian clip exists.
    if (russian && !clip) {
        clip = _storyConfig->GetClip(replyId);
        if (clip)
            Engine::Log::Warning(
                Path() + ": reply " + name +
                    " has no Russian clip; the English one plays under the Russian text",
                this);
    }
    // The subtitles are timed by the clip, so a reply without one cannot be shown either.
    if (!clip)
        throw std::runtime_error(Path() + ": reply " + name +
                                 " has no clip in the story configuration");
    source->SetClip(clip);
    source->Play();

    // The text follows the language, not the clip, so when the English clip stands in, the Russian
    // text is spread over the English clip's length.
    const std::optional<std::string>& text =
        russian ? _storyConfig->GetRuSubtitles(replyId) : _storyConfig->GetEngSubtitles(replyId);
    StorySubtitles::Show(text, static_cast<float>(clip->Length()));

    // Reached only when nothing above threw, so repeats and failed replies send no event.
    AnalyticsFront::Event(Analytic::PlayStory).Arg(Analytic::Name, name).Send(false);
}

// Whether the reply was already played is checked after the wait: of two pending requests for one
// reply, the first to finish waiting speaks and the other does nothing.
void StoryTeller::Play(ReplyId replyId, float delay) { StartRoutine(PlayAfter(replyId, delay)); }

Engine::Routine StoryTeller::PlayAfter(ReplyId replyId, float delay) {
    co_await Engine::Seconds(delay);
    Play(replyId);
}

}  // namespace Game::Story
