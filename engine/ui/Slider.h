#pragma once
// A slider's value within its range, and the listeners told when the value changes. With a
// ScreenElement on its object, a press and a release on it set the value from where the pointer
// is across the element (left edge the minimum, right edge the maximum).

#include <functional>
#include <utility>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerListener.h"

namespace Engine {

class Slider : public Component, public PointerListener {
public:
    using Listener = std::function<void(float)>;

    static void Describe(FieldList<Slider>& f) {
        f.Field("_minValue", &Slider::_minValue)
            .Field("_maxValue", &Slider::_maxValue)
            .Field("_value", &Slider::_value)
            .Field("_wholeNumbers", &Slider::_wholeNumbers);
    }

    float Value() const { return _value; }
    // Clamped to the range (and rounded with whole numbers); listeners hear of a change only.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { _value = Constrain(value); }
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetRange(float minValue, float maxValue);

    // Returns an id for RemoveValueChangedListener.
    int AddValueChangedListener(Listener listener);
    void RemoveValueChangedListener(int id);
    std::size_t ListenerCount() const { return _listeners.size(); }

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& event) override { SetFromPointer(event.position); }
    void OnPointerUp(const PointerEvent& event) override { SetFromPointer(event.position); }
    // Where the value sits between the minimum (0) and the maximum (1).
    float Fraction() const;

private:
    float Constrain(float value) const;
    void SetFromPointer(glm::vec2 position);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextListenerId = 1;
};

}  // namespace Engine
