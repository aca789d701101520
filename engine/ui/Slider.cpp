/*
 * Keeps a slider's value inside its range and tells listeners when it changes. Pointer positions
 * and range changes both go through SetValue, which constrains the value, stores it and then
 * notifies. OnCreate constrains the loaded value without notifying.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ScreenElement.h"

namespace Engine {

void Slider::OnCreate() {
    if (_maxValue < _minValue) {
        Log::Error(Path() + ": field _maxValue is below _minValue; the range is swapped", this);
        std::swap(_minValue, _maxValue);
    }
    _value = Constrain(_value);
}

float Slider::Constrain(float value) const {
    // std::clamp needs its bounds in order, and loaded bounds may be reversed until OnCreate swaps
    // them.
    float v = std::clamp(value, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
    float v = Constrain(value);
    if (v == _value) return;
    // Stored before the calls, so a listener that reads Value() sees the new value.
    _value = v;
    // A listener may add or remove listeners: call a snapshot.
    auto listeners = _listeners;
    for (auto& entry : listeners) RunGuarded(this, [&] { entry.second(v); });
}

void Slider::SetRange(float minValue, float maxValue) {
    _minValue = std::min(minValue, maxValue);
    _maxValue = std::max(minValue, maxValue);
    // Notifies only if the new range moves the value.
    SetValue(_value);
}

int Slider::AddValueChangedListener(Listener listener) {
    int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Slider::RemoveValueChangedListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

float Slider::Fraction() const {
    float span = _maxValue - _minValue;
    return span > 0.0f ? std::clamp((_value - _minValue) / span, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetFromPointer(glm::vec2 position) {
    auto* element = GetSceneObject().GetComponent<ScreenElement>();
    if (!element || element->Size().x <= 0.0f) return;
    // With the left edge at 100 and a width of 200, x = 150 gives 0.25, which is 2.5 in a range of
    // 0 to 10.
    float fraction =
        std::clamp((position.x - element->ScreenPosition().x) / element->Size().x, 0.0f, 1.0f);
    SetValue(_minValue + fraction * (_maxValue - _minValue));
}

}  // namespace Engine
