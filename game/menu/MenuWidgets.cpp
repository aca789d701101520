/*
 * Creates menu elements as children of a given object. Element makes the object and its
 * ScreenElement from a Box, and the other builders add to it what they need: an image, a text, a
 * click action or a slider. Two later lookups rely on how the parts were built: FitLayers knows a
 * layer by its taking no pointer and having no text, and CaptionOf finds a button's caption by its
 * TextLabel, not by its name.
 */
#include "game/menu/MenuWidgets.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "game/menu/UIButton.h"

namespace Game::MainMenu::Widgets {

static Engine::SceneObject& Element(Engine::SceneObject& parent, const std::string& name,
                                    const Box& box) {
    Engine::SceneObject& object = parent.GetWorld().CreateObject(name, &parent);
    auto& element = object.AddComponent<Engine::ScreenElement>();
    element.SetPosition(box.position);
    element.SetSize(box.size);
    element.SetAnchor(box.anchor);
    return object;
}

Engine::SceneObject& Layer(Engine::SceneObject& parent, const std::string& name) {
    // The size is the canvas at this moment; FitLayers has to be called again to follow later
    // changes.
    Engine::SceneObject& object = Element(parent, name, {{0.0f, 0.0f}, Engine::UiCanvas::Size()});
    object.GetComponent<Engine::ScreenElement>()->SetReceivesPointer(false);
    return object;
}

// Resizes the root and its direct children only. Elements that take the pointer, such as the pause
// button, and labels keep their own size.
void FitLayers(Engine::SceneObject& root) {
    glm::vec2 size = Engine::UiCanvas::Size();
    if (auto* element = root.GetComponent<Engine::ScreenElement>()) element->SetSize(size);
    for (auto& child : root.Children())
        if (auto* element = child->GetComponent<Engine::ScreenElement>();
            element && !element->ReceivesPointer() && !child->GetComponent<Engine::TextLabel>())
            element->SetSize(size);
}

Engine::SceneObject& Panel(Engine::SceneObject& parent, const std::string& name, const Box& box,
                           const glm::vec4& colour) {
    Engine::SceneObject& object = Element(parent, name, box);
    if (colour.a > 0.0f) {
        auto& image = object.AddComponent<Engine::UiImage>();
        image.SetColor(colour);
        // Wide panels get square corners: the pause menu's 8000 wide dimming gets 0, its 460 wide
        // box gets 18.
        image.SetCornerRadius(box.size.x < 3000.0f ? 18.0f : 0.0f);
    }
    return object;
}

Engine::TextLabel& Label(Engine::SceneObject& parent, const std::string& name, const Box& box,
                         const std::string& text, float fontSize,
                         Engine::HorizontalAlignment alignment) {
    Engine::SceneObject& object = Element(parent, name, box);
    // Lets a tap on a button's caption reach the button itself. FitLayers therefore needs its
    // TextLabel test to tell a label from a layer.
    object.GetComponent<Engine::ScreenElement>()->SetReceivesPointer(false);
    auto& label = object.AddComponent<Engine::TextLabel>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(TextColour);
    label.SetAlignment(alignment);
    label.SetVerticalAlign(Engine::VerticalAlignment::Middle);
    return label;
}

UIButton& Button(Engine::SceneObject& parent, const std::string& name, const Box& box,
                 const std::string& text, std::function<void()> onClick, float fontSize) {
    Engine::SceneObject& object = Element(parent, name, box);
    auto& image = object.AddComponent<Engine::UiImage>();
    // The frame's own colours, a little see-through like the menu's panel.
    image.SetColor({1.0f, 1.0f, 1.0f, 0.95f});
    image.SetTexture(ButtonArt);
    image.SetCornerRadius(12.0f);
    auto& button = object.AddComponent<UIButton>();
    button.SetOnClick(std::move(onClick));
    // The caption fills the whole button, so centring the text in the label centres it on the
    // button.
    Label(object, "Label", {{0.0f, 0.0f}, box.size, {0.0f, 0.0f}}, text, fontSize,
          Engine::HorizontalAlignment::Center);
    return button;
}

// Returns the first direct child with a text, or null when there is none; a further label added to
// a button should come after the caption.
static Engine::TextLabel* CaptionOf(const UIButton& button) {
    for (auto& child : button.GetSceneObject().Children())
        if (auto* label = child->GetComponent<Engine::TextLabel>()) return label;
    return nullptr;
}

// Does nothing on a button without a caption.
void SetButtonText(UIButton& button, const std::string& text) {
    if (Engine::TextLabel* label = CaptionOf(button)) label->SetText(text);
}

// Gives an empty string for a missing caption, which a caller can't tell from an empty one.
std::string ButtonText(const UIButton& button) {
    Engine::TextLabel* label = CaptionOf(button);
    return label ? label->Text() : std::string();
}

Engine::Slider& Slider(Engine::SceneObject& parent, const std::string& name, const Box& box,
                       float minValue, float maxValue, float value) {
    Engine::SceneObject& object = Element(parent, name, box);
    auto& slider = object.AddComponent<Engine::Slider>();
    slider.SetRange(minValue, maxValue);
    // Set without notifying, so that filling in the starting value is not taken for a change by
    // the player.
    slider.SetValueWithoutNotify(value);
    return slider;
}

}  // namespace Game::MainMenu::Widgets
