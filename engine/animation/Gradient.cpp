/*
 * Maps a time to a colour by blending between neighbouring keys, and reads the keys from level
 * JSON given as an object or a bare list. Both the constructor and the codec insist on strictly
 * rising times, because Evaluate searches the keys by bisection and divides by the gap between two
 * of them.
 */
#include "engine/animation/Gradient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace Engine {

Gradient::Gradient(std::vector<Key> keys) : _keys(std::move(keys)) {
    // The negated > also refuses a NaN time, which a plain <= test would let through.
    for (std::size_t i = 1; i < _keys.size(); ++i)
        if (!(_keys[i].time > _keys[i - 1].time))
            throw std::invalid_argument("gradient key " + std::to_string(i) +
                                        " does not come after the key before it");
}

glm::vec4 Gradient::Evaluate(float time) const {
    if (_keys.empty()) return glm::vec4(1.0f);
    if (!(time > _keys.front().time)) return _keys.front().color;
    if (time >= _keys.back().time) return _keys.back().color;
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // Alpha is blended like the other channels. With opaque red at 0 and opaque blue at 2, time
    // 0.5 gives s = 0.25 and the colour (0.75, 0, 0.25, 1).
    const float s = (time - a.time) / (b.time - a.time);
    return a.color + (b.color - a.color) * s;
}

namespace {

struct KeyRecord {
    float time = 0.0f;
    glm::vec4 color{1.0f};
    static void Describe(FieldList<KeyRecord>& f) {
        f.Field("time", &KeyRecord::time).Field("color", &KeyRecord::color);
    }
};

const std::vector<FieldReader>& KeyReaders() {
    static const std::vector<FieldReader> readers = [] {
        FieldList<KeyRecord> list;
        KeyRecord::Describe(list);
        return list.Readers();
    }();
    return readers;
}

}  // namespace

void FieldCodec<Gradient>::Read(const Json& j, Gradient& out, ReadContext& ctx) {
    const Json* keys = &j;
    if (j.is_object()) {
        for (auto& [name, value] : j.items()) {
            if (name == "keys") continue;
            FieldScope scope(ctx, name);
            ctx.Fail("unknown field of a gradient (it has \"keys\")");
        }
        // The const operator[] used next cannot insert a missing member and requires it to exist,
        // so this check has to come first.
        if (!j.contains("keys")) ctx.Fail("a gradient needs \"keys\"");
        keys = &j["keys"];
    }
    std::optional<FieldScope> keysScope;
    if (j.is_object()) keysScope.emplace(ctx, "keys");
    if (!keys->is_array()) ctx.Fail("expected a list of gradient keys, got " + JsonKind(*keys));
    std::vector<Gradient::Key> read;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        FieldScope scope(ctx, i);
        const Json& key = (*keys)[i];
        if (key.is_object())
            for (const char* required : {"time", "color"})
                if (!key.contains(required))
                    ctx.Fail(std::string("a gradient key needs \"") + required + "\"");
        KeyRecord record;
        ReadFields(KeyReaders(), &record, key, ctx, "a gradient key");
        // Compares with the last key stored, so each key must be pushed before the next is read;
        // the index scope is still open, which ties the message to this key.
        if (i > 0 && !(record.time > read.back().time))
            ctx.Fail("key times must increase: " + std::to_string(record.time) +
                     " does not come after " + std::to_string(read.back().time));
        read.push_back({record.time, record.color});
    }
    out = Gradient(std::move(read));
}

}  // namespace Engine
