/*
 * Builds the table of replies from JSON and answers lookups in it. Load checks and parses the
 * file, then FromJson matches each key to a reply and a field, taking clips from the given loader.
 * Problems found on the way leave through Fail, so a caller gets either a complete config or an
 * exception. The getters share Find, which turns a value outside the enumeration into a null
 * reply.
 */
#include "game/story/StoryConfig.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/level/AssetCache.h"
#include "engine/level/Fields.h"

namespace {

using Json = nlohmann::json;

// Marked noreturn because callers carry on as if the check had held, for example dereferencing the
// reply that was just found missing.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw Engine::AssetError(std::string(StoryConfig::AssetKind) + " \"" + path + "\": " + message);
}

// Null gives no text, while an empty string is kept as a text that is present but empty.
std::optional<std::string> ReadText(const Json& value, const std::string& path,
                                    const std::string& key) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        Fail(path,
             "field \"" + key + "\": expected a text or null, got " + Engine::JsonKind(value));
    return value.get<std::string>();
}

}  // namespace

std::shared_ptr<StoryConfig> StoryConfig::Load(const std::string& file, const std::string& path,
                                               Engine::AssetLoader& clips) {
    std::error_code ec;
    // The error code overload does not throw: a path that cannot be examined gives false and ends
    // in the same error as a missing file. A directory is refused too.
    if (!std::filesystem::is_regular_file(file, ec)) Fail(path, "no such file " + file);
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // turns into an error naming the file.
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) Fail(path, file + " is not valid JSON");
    return FromJson(json, path, clips);
}

std::shared_ptr<StoryConfig> StoryConfig::FromJson(const Json& json, const std::string& path,
                                                   Engine::AssetLoader& clips) {
    if (!json.is_object())
        Fail(path, "expected an object of reply fields, got " + Engine::JsonKind(json));
    auto config = std::make_shared<StoryConfig>();
    for (const auto& [key, value] : json.items()) {
        Reply* reply = nullptr;
        std::string field;
        for (const auto& [name, id] : Engine::EnumNames<ReplyId>::values) {
            const std::string replyName = name;
            if (key.compare(0, replyName.size(), replyName) != 0) continue;
            std::string rest = key.substr(replyName.size());
            // A prefix match alone is not enough, because one reply name can begin another.
            // "RoomPiano2Ru" first matches RoomPiano and leaves "2Ru", which is no known ending,
            // so the search goes on to RoomPiano2, which leaves "Ru".
            if (rest.empty() || rest == "Ru" || rest == "TextRu" || rest == "TextEng") {
                reply = &config->_replies[static_cast<std::size_t>(id)];
                field = rest;
                break;
            }
        }
        if (!reply)
            Fail(path, "unknown field \"" + key +
                           "\" (fields are a reply's name, then nothing, Ru, TextRu or TextEng)");
        if (field == "TextRu") {
            reply->textRu = ReadText(value, path, key);
        } else if (field == "TextEng") {
            reply->textEng = ReadText(value, path, key);
        } else if (!value.is_null()) {
            // Only the two clip fields, with the ending "Ru" or none, get here. A null value was
            // skipped above and leaves the clip pointer empty.
            if (!value.is_string())
                Fail(path, "field \"" + key +
                               "\": expected the path of a sound clip or null, got " +
                               Engine::JsonKind(value));
            // A clip's own load error does not say which config asked for it, so it is rethrown
            // with this config's path and key.
            try {
                (field == "Ru" ? reply->clipRu : reply->clip) =
                    clips.Load<Engine::AudioClip>(value.get<std::string>());
            } catch (const std::exception& e) {
                Fail(path, "field \"" + key + "\": " + e.what());
            }
        }
    }
    return config;
}

void StoryConfig::RegisterKind(Engine::AssetCache& assets) {
    // The cache outlives every load it runs.
    assets.AddKind<StoryConfig>([&assets](const std::string& file, const std::string& path) {
        return Load(file, path, assets);
    });
}

// The pointer leads into this config's own array, so it must not be kept longer than the config.
const StoryConfig::Reply* StoryConfig::Find(ReplyId replyId) const {
    const auto index = static_cast<int64_t>(replyId);
    // Values 0 to 19 index the array directly, so ReplyCount and the enumeration have to grow
    // together. Both -1 and 20 give null.
    if (index < 0 || index >= ReplyCount) return nullptr;
    return &_replies[static_cast<std::size_t>(index)];
}

std::shared_ptr<Engine::AudioClip> StoryConfig::GetClip(ReplyId replyId) const {
    const Reply* reply = Find(replyId);
    return reply ? reply->clip : nullptr;
}

std::shared_ptr<Engine::AudioClip> StoryConfig::GetRuClip(ReplyId replyId) const {
    const Reply* reply = Find(replyId);
    return reply ? reply->clipRu : nullptr;
}

const std::optional<std::string>& StoryConfig::GetRuSubtitles(ReplyId replyId) const {
    // The getter returns a reference, so the "none" answer needs an object that outlives the call.
    static const std::optional<std::string> none;
    const Reply* reply = Find(replyId);
    return reply ? reply->textRu : none;
}

const std::optional<std::string>& StoryConfig::GetEngSubtitles(ReplyId replyId) const {
    static const std::optional<std::string> none;
    const Reply* reply = Find(replyId);
    return reply ? reply->textEng : none;
}

// Replaces the whole reply: leaving out clipRu clears a Russian clip set earlier. Unlike the
// getters, it throws on a value outside the enumeration.
void StoryConfig::Set(ReplyId replyId, std::shared_ptr<Engine::AudioClip> clip,
                      std::optional<std::string> textRu, std::optional<std::string> textEng,
                      std::shared_ptr<Engine::AudioClip> clipRu) {
    const auto index = static_cast<int64_t>(replyId);
    if (index < 0 || index >= ReplyCount)
        throw std::out_of_range("StoryConfig::Set: reply value " + std::to_string(index) +
                                " is not a reply");
    // The braces follow the member order of Reply, which differs from the parameter order: clipRu
    // comes second here.
    _replies[static_cast<std::size_t>(index)] = {std::move(clip), std::move(clipRu),
                                                 std::move(textRu), std::move(textEng)};
}
