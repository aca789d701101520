#pragma once
// The narrator's clips and texts: for every reply its voice clip, the same reply spoken in Russian
// and its Russian and English subtitle text. An asset shared by every level that names it
// ("story/StoryConfig.json"), a JSON object whose keys are the reply names: "<Reply>" the
// (English) clip's asset path, "<Reply>Ru" the Russian clip's, "<Reply>TextRu" and
// "<Reply>TextEng" the texts; null or a missing key means none. Unknown keys and values of the
// wrong type fail the load, naming the file and the key, so a misspelt reply is caught early.

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace Engine {
class AssetCache;
class AssetLoader;
}  // namespace Engine

class StoryConfig {
public:
    enum class ReplyId : int32_t {
        RoomStart = 0,
        RoomFlowers = 1,
        RoomPiano = 2,
        RoomPiano2 = 3,
        RoomDeath = 4,
        RoomOpenDoor = 5,
        RoomOnStairs = 6,
        Prolog = 7,
        PrisonStart = 8,
        PrisonTouchRat = 9,
        PrisonFoundBrick = 10,
        PrisonLock = 11,
        PrisonFoundCache = 12,
        HexStart = 13,
        HexFirstRune = 14,
        HexAllRunes = 15,
        CorridorStart = 16,
        CorridorGates = 17,
        EpilogueStart = 18,
        EpilogueComplete = 19,
    };
    static constexpr int ReplyCount = 20;

    // How level errors call this kind of asset.
    static constexpr const char* AssetKind = "story configuration";

    // Reads the config at `file` (named `path`); the clips it names come from `clips`.
    static std::shared_ptr<StoryConfig> Load(const std::string& file, const std::string& path,
                                             Engine::AssetLoader& clips);
    // The same from JSON already read. Errors are Engine::AssetError naming `path`.
    static std::shared_ptr<StoryConfig> FromJson(const nlohmann::json& json,
                                                 const std::string& path,
                                                 Engine::AssetLoader& clips);
    // Lets `assets` load configs for fields of type std::shared_ptr<StoryConfig>; their clips come
    // from the same cache, so it must also know sound clips.
    static void RegisterKind(Engine::AssetCache& assets);

    // The reply's field; none for a value outside the enumeration.
    std::shared_ptr<Engine::AudioClip> GetClip(ReplyId replyId) const;
    std::shared_ptr<Engine::AudioClip> GetRuClip(ReplyId replyId) const;
    const std::optional<std::string>& GetRuSubtitles(ReplyId replyId) const;
    const std::optional<std::string>& GetEngSubtitles(ReplyId replyId) const;

    // Sets one reply's fields (configs made in code).
    void Set(ReplyId replyId, std::shared_ptr<Engine::AudioClip> clip,
             std::optional<std::string> textRu, std::optional<std::string> textEng,
             std::shared_ptr<Engine::AudioClip> clipRu = nullptr);

private:
    struct Reply {
        std::shared_ptr<Engine::AudioClip> clip;
        std::shared_ptr<Engine::AudioClip> clipRu;
        std::optional<std::string> textRu;
        std::optional<std::string> textEng;
    };
    const Reply* Find(ReplyId replyId) const;

    std::array<Reply, ReplyCount> _replies;
};

namespace Engine {
template <class E>
struct EnumNames;

template <>
struct EnumNames<StoryConfig::ReplyId> {
    using E = StoryConfig::ReplyId;
    static constexpr std::pair<const char*, E> values[] = {
        {"RoomStart", E::RoomStart},
        {"RoomFlowers", E::RoomFlowers},
        {"RoomPiano", E::RoomPiano},
        {"RoomPiano2", E::RoomPiano2},
        {"RoomDeath", E::RoomDeath},
        {"RoomOpenDoor", E::RoomOpenDoor},
        {"RoomOnStairs", E::RoomOnStairs},
        {"Prolog", E::Prolog},
        {"PrisonStart", E::PrisonStart},
        {"PrisonTouchRat", E::PrisonTouchRat},
        {"PrisonFoundBrick", E::PrisonFoundBrick},
        {"PrisonLock", E::PrisonLock},
        {"PrisonFoundCache", E::PrisonFoundCache},
        {"HexStart", E::HexStart},
        {"HexFirstRune", E::HexFirstRune},
        {"HexAllRunes", E::HexAllRunes},
        {"CorridorStart", E::CorridorStart},
        {"CorridorGates", E::CorridorGates},
        {"EpilogueStart", E::EpilogueStart},
        {"EpilogueComplete", E::EpilogueComplete},
    };
};
}  // namespace Engine
