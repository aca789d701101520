#include "engine/render/LightFlicker.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace Engine {

namespace {

// 0..1 from two integers, the same on every machine.
float Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Seconds are cut into windows; each may hold one outage.
constexpr double OutWindow = 0.5;

}  // namespace

void LightFlicker::Describe(FieldList<LightFlicker>& f) {
    f.Field("_light", &LightFlicker::_light)
        .Field("_amount", &LightFlicker::_amount)
        .Field("_speed", &LightFlicker::_speed)
        .Field("_outChance", &LightFlicker::_outChance)
        .Field("_outDuration", &LightFlicker::_outDuration)
        .Field("_seed", &LightFlicker::_seed);
}

void LightFlicker::OnStart() {
    if (!_light)
        if (auto* own = GetComponent<Light>()) _light = own->GetRefAs<Light>();
    if (Light* light = _light.Get()) _baseIntensity = light->Intensity();
    _started = true;
}

float LightFlicker::Factor(double t) const {
    const uint32_t seed = static_cast<uint32_t>(_seed);
    // Smoothed value noise: one random level per step, eased from one to the next.
    const double x = std::max(t, 0.0) * std::max(_speed, 0.0f);
    const auto step = static_cast<uint32_t>(std::floor(x));
    const float f = static_cast<float>(x - std::floor(x));
    const float ease = f * f * (3.0f - 2.0f * f);
    const float noise = Hash(seed, step) + (Hash(seed, step + 1) - Hash(seed, step)) * ease;
    float factor = 1.0f - std::clamp(_amount, 0.0f, 1.0f) * noise;
    if (_outChance > 0.0f && _outDuration > 0.0f) {
        const auto window = static_cast<uint32_t>(std::floor(std::max(t, 0.0) / OutWindow));
        const double windowStart = window * OutWindow;
        if (Hash(seed ^ 0xA511E9B3u, window) < _outChance * static_cast<float>(OutWindow)) {
            const double start = windowStart + Hash(seed ^ 0x63D83595u, window) * OutWindow;
            if (t >= start && t < start + _outDuration) factor = 0.0f;
        }
        // An outage that began in the previous window may still last.
        if (window > 0 &&
            Hash(seed ^ 0xA511E9B3u, window - 1) < _outChance * static_cast<float>(OutWindow)) {
            const double start =
                windowStart - OutWindow + Hash(seed ^ 0x63D83595u, window - 1) * OutWindow;
            if (t >= start && t < start + _outDuration) factor = 0.0f;
        }
    }
    return factor;
}

void LightFlicker::OnUpdate() {
    if (Light* light = _light.Get())
        light->SetIntensity(_baseIntensity * Factor(GetWorld().Clock().Time()));
}

void LightFlicker::OnDisable() {
    // Left steady at the authored intensity, not wherever the flicker was.
    if (_started)
        if (Light* light = _light.Get()) light->SetIntensity(_baseIntensity);
}

}  // namespace Engine
