#pragma once
// Building blocks for the menus the game makes in code (the pause menu and the settings
// screen), so that every level has them without authoring: panels, labels, buttons and
// sliders in the look of the main menu. Boxes are reference pixels relative to the parent
// element (ScreenElement rules: `anchor` picks the parent's and the element's matching point).

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/text/TextLayout.h"

class UIButton;

namespace Engine {
class SceneObject;
class Slider;
class TextLabel;
}  // namespace Engine

namespace Game::MainMenu::Widgets {

struct Box {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 anchor{0.0f};
};

inline constexpr const char* ButtonArt = "ui/ButtonFrame.png";
inline constexpr glm::vec4 TextColour{0.92f, 0.88f, 0.8f, 1.0f};

// An element the size of the canvas that takes no pointer: what full-screen menus lay out on.
Engine::SceneObject& Layer(Engine::SceneObject& parent, const std::string& name);
// Keeps `root` and the layers under it the size of the canvas (it follows the window).
void FitLayers(Engine::SceneObject& root);

// An element with a filled shape (transparent colour: none); it takes the pointer, so a panel
// over the scene keeps clicks from what lies below.
Engine::SceneObject& Panel(Engine::SceneObject& parent, const std::string& name, const Box& box,
                           const glm::vec4& colour);
Engine::TextLabel& Label(Engine::SceneObject& parent, const std::string& name, const Box& box,
                         const std::string& text, float fontSize,
                         Engine::HorizontalAlignment alignment = Engine::HorizontalAlignment::Left);
UIButton& Button(Engine::SceneObject& parent, const std::string& name, const Box& box,
                 const std::string& text, std::function<void()> onClick, float fontSize = 32.0f);
// The caption of a button made by Button.
void SetButtonText(UIButton& button, const std::string& text);
std::string ButtonText(const UIButton& button);
Engine::Slider& Slider(Engine::SceneObject& parent, const std::string& name, const Box& box,
                       float minValue, float maxValue, float value);

}  // namespace Game::MainMenu::Widgets
