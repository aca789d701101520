/*
 * Turns keyed values into a function that can be sampled at a time, and reads such curves from
 * level JSON. The constructor checks that key times rise, then fills a table with one in/out slope
 * pair per key; Evaluate relies on both and checks neither again. The codec checks the order of
 * the keys itself before it calls that constructor, so a bad key is reported with its place in the
 * level data.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys, TangentMode mode)
    : _keys(std::move(keys)), _mode(mode) {
    for (std::size_t i = 1; i < _keys.size(); ++i)
        if (!(_keys[i].time > _keys[i - 1].time))
            throw std::invalid_argument("curve key " + std::to_string(i) +
                                        " does not come after the key before it");
    ComputeSlopes();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, {}, {}}, {t1, v1, {}, {}}}, TangentMode::Linear);
}

// An authored tangent wins over the mode's slope, separately on each side. With keys (0, 0), (1,
// 2), (3, 5) the middle key gets 5/3 on both sides in Smooth mode, but 2 in and 1.5 out in Linear.
// The divisions need the strictly rising times the constructor has checked.
void AnimationCurve::ComputeSlopes() {
    const std::size_t n = _keys.size();
    _slopes.assign(n, {0.0f, 0.0f});
    auto slope = [&](std::size_t a, std::size_t b) {
        return (_keys[b].value - _keys[a].value) / (_keys[b].time - _keys[a].time);
    };
    for (std::size_t i = 0; i < n; ++i) {
        float in = 0.0f, out = 0.0f;
        if (_mode == TangentMode::Linear) {
            if (i > 0) in = slope(i - 1, i);
            if (i + 1 < n) out = slope(i, i + 1);
        } else if (i > 0 && i + 1 < n) {
            // Through the neighbours; the ends stay flat.
            in = out = slope(i - 1, i + 1);
        }
        _slopes[i] = {_keys[i].inTangent.value_or(in), _keys[i].outTangent.value_or(out)};
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // NaN lands here too.
    if (!(time > _keys.front().time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The time now lies strictly between the first and last key, so the search can yield neither
    // begin() nor end() and both a and b are valid. A time exactly on an inner key gives s = 0
    // there.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    const std::size_t b = static_cast<std::size_t>(next - _keys.begin());
    const std::size_t a = b - 1;
    const Key& k0 = _keys[a];
    const Key& k1 = _keys[b];
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dt. Between (0, 0)
    // and (1, 1) with flat ends, time 0.25 gives 0.15625; with both slopes 1 the sum reduces to s,
    // a straight line.
    return h00 * k0.value + h10 * dt * _slopes[a].second + h01 * k1.value +
           h11 * dt * _slopes[b].first;
}

namespace {

// The tangents stay optional so that an authored 0, a flat side, differs from a missing one, which
// takes the mode's slope.
struct KeyRecord {
    float time = 0.0f;
    float value = 0.0f;
    std::optional<float> inTangent, outTangent;
    static void Describe(FieldList<KeyRecord>& f) {
        f.Field("time", &KeyRecord::time)
            .Field("value", &KeyRecord::value)
            .Field("inTangent", &KeyRecord::inTangent)
            .Field("outTangent", &KeyRecord::outTangent);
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

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    AnimationCurve::TangentMode mode = AnimationCurve::TangentMode::Smooth;
    const Json* keys = &j;
    if (j.is_object()) {
        for (auto& [name, value] : j.items()) {
            FieldScope scope(ctx, name);
            if (name == "tangents")
                FieldCodec<AnimationCurve::TangentMode>::Read(value, mode, ctx);
            else if (name != "keys")
                ctx.Fail("unknown field of a curve (it has \"keys\" and \"tangents\")");
        }
        if (!j.contains("keys")) ctx.Fail("a curve needs \"keys\"");
        keys = &j["keys"];
    }
    // Kept in an optional so that the scope outlives the if and covers the whole key loop; a bare
    // list has no "keys" level to name.
    std::optional<FieldScope> keysScope;
    if (j.is_object()) keysScope.emplace(ctx, "keys");
    if (!keys->is_array()) ctx.Fail("expected a list of curve keys, got " + JsonKind(*keys));
    std::vector<AnimationCurve::Key> read;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        FieldScope scope(ctx, i);
        const Json& key = (*keys)[i];
        if (key.is_object())
            for (const char* required : {"time", "value"})
                if (!key.contains(required))
                    ctx.Fail(std::string("a curve key needs \"") + required + "\"");
        KeyRecord record;
        ReadFields(KeyReaders(), &record, key, ctx, "a curve key");
        if (i > 0 && !(record.time > read.back().time))
            ctx.Fail("key times must increase: " + std::to_string(record.time) +
                     " does not come after " + std::to_string(read.back().time));
        read.push_back({record.time, record.value, record.inTangent, record.outTangent});
    }
    out = AnimationCurve(std::move(read), mode);
}

}  // namespace Engine
