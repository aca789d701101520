#pragma once
// A button's click sound: a clip and the volume to play it at. Levels keep the volume within
// 0..1; anything else is refused with the file, object and field.

#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/level/Fields.h"

namespace Game::UI {

struct AudioClipData {
    std::shared_ptr<Engine::AudioClip> clip;
    float volume = 1.0f;

    AudioClipData() = default;
    AudioClipData(std::shared_ptr<Engine::AudioClip> clipValue, float volumeValue)
        : clip(std::move(clipValue)), volume(volumeValue) {}

    static constexpr float MinVolume = 0.0f;
    static constexpr float MaxVolume = 1.0f;

    template <class List>
    static void Describe(List& f) {
        f.Field("clip", &AudioClipData::clip).Field("volume", &AudioClipData::volume);
    }
};

}  // namespace Game::UI

namespace Engine {

template <>
struct FieldCodec<Game::UI::AudioClipData> {
    static void Read(const Json& j, Game::UI::AudioClipData& out, ReadContext& ctx) {
        static const std::vector<FieldReader> readers = [] {
            FieldList<Game::UI::AudioClipData> list;
            Game::UI::AudioClipData::Describe(list);
            return list.Readers();
        }();
        ReadFields(readers, &out, j, ctx, "record");
        if (!(out.volume >= Game::UI::AudioClipData::MinVolume && out.volume <= Game::UI::AudioClipData::MaxVolume)) {
            FieldScope scope(ctx, std::string("volume"));
            ctx.Fail("volume " + std::to_string(out.volume) + " is outside 0..1");
        }
    }
};

}  // namespace Engine
