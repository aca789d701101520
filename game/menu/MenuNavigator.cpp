/*
 * Turns keys and stick movement into a focus on one button or slider, marked by a ring. OnUpdate
 * runs the whole cycle: it drops the focus when no menu shows or the pointer moves, reads a step
 * and the press keys, rebuilds the target list, then moves, presses and places the ring. The focus
 * is a reference to an object, not a list index, because the list is rebuilt while navigating and
 * an index could come to mean another control. Reachable reads the draw order that CollectTargets
 * has just filled, so it must not run before it.
 */
#include "game/menu/MenuNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SettingsScreen.h"
#include "game/menu/UIButton.h"

namespace Game::MainMenu {

using Engine::KeyCode;

// The ring stands this far outside the element, in reference pixels.
static constexpr float HighlightMargin = 6.0f;

// Makes the ring once, as a child of this object; it stays off until PlaceHighlight finds a
// target.
void MenuNavigator::OnCreate() {
    Engine::SceneObject& ring = GetWorld().CreateObject("MenuHighlight", &GetSceneObject());
    auto& element = ring.AddComponent<Engine::ScreenElement>();
    // Reachable skips elements that take no pointer, so the ring, though drawn on top, does not
    // hide the control it surrounds.
    element.SetReceivesPointer(false);
    // Over every menu the kept object draws.
    element.SetOrder(1 << 20);
    auto& image = ring.AddComponent<Engine::UiImage>();
    image.SetColor({1.0f, 0.86f, 0.55f, 0.95f});
    image.SetOutline(4.0f);
    image.SetCornerRadius(10.0f);
    ring.SetActive(false);
    _highlight = ring.GetRef();
}

// Without a PauseMenu instance nothing counts as a menu, and navigation stays off.
bool MenuNavigator::MenuShowing() const {
    const PauseMenu* menu = PauseMenu::Instance();
    if (!menu) return false;
    const SettingsScreen* settings = menu->Settings();
    return !menu->InPlayedLevel() || menu->IsOpen() || (settings && settings->IsOpen());
}

// Gives at most one step per call. Keys come before the stick, and a key step leaves the stick's
// direction and repeat time untouched.
MenuNavigator::Step MenuNavigator::ReadStep(const Engine::InputSystem& input) {
    if (input.MenuKeyDown(KeyCode::UpArrow)) return Step::Previous;
    if (input.MenuKeyDown(KeyCode::DownArrow) || input.MenuKeyDown(KeyCode::Tab)) return Step::Next;
    if (input.MenuKeyDown(KeyCode::LeftArrow)) return Step::Left;
    if (input.MenuKeyDown(KeyCode::RightArrow)) return Step::Right;

    // The stick steps once as it leaves the centre, then again every RepeatDelay while held.
    glm::vec2 stick = input.MenuStickValue(Engine::InputSystem::Stick::Left);
    // Positive y steps back in the list, hence the swapped sign: y = 0.8 gives -1, which becomes
    // Previous.
    int direction = stick.y > StickStep ? -1 : stick.y < -StickStep ? 1 : 0;
    int side = stick.x > StickStep ? 1 : stick.x < -StickStep ? -1 : 0;
    if (direction == 0 && side == 0) {
        _stickDirection = _stickSide = 0;
        return Step::None;
    }
    // A changed direction steps at once, whatever is left of the wait. Centring the stick clears
    // both fields, so the next push is fresh again.
    bool fresh = direction != _stickDirection || side != _stickSide;
    _stickDirection = direction;
    _stickSide = side;
    _stickRepeatIn -= input.FrameDeltaTime();
    if (!fresh && _stickRepeatIn > 0.0f) return Step::None;
    _stickRepeatIn = RepeatDelay;
    // On a diagonal the vertical part wins.
    if (direction != 0) return direction < 0 ? Step::Previous : Step::Next;
    return side < 0 ? Step::Left : Step::Right;
}

void MenuNavigator::OnUpdate() {
    auto* input = GetWorld().FindSystem<Engine::InputSystem>();
    if (!input || !MenuShowing()) {
        Stop();
        return;
    }
    // A pointer that moves takes over from the keys.
    glm::vec2 pointer = input->PointerPosition();
    // The limit holds per axis and per update, since the last position is renewed below: a slow
    // drift of 2 or less each time keeps the highlight. A key in the same frame still starts a new
    // one.
    if (glm::any(glm::greaterThan(glm::abs(pointer - _lastPointer), glm::vec2(2.0f)))) Stop();
    _lastPointer = pointer;

    Step step = ReadStep(*input);
    bool press = input->MenuKeyDown(KeyCode::Return) || input->MenuKeyDown(KeyCode::Space) ||
                 input->MenuKeyDown(KeyCode::E);
    // Spares an idle menu the search. While navigating, the work goes on without a key too, so
    // that a vanished target is noticed.
    if (step == Step::None && !press && !_navigating) return;

    CollectTargets();
    bool wasNavigating = _navigating;
    _navigating = true;
    // A menu that changed under the highlight (a screen opened or closed) starts at its top.
    if (FocusedIndex() < 0) {
        // With no targets the focus is empty: Move and Press then do nothing, and PlaceHighlight
        // hides the ring.
        _focused = _targets.empty() ? Engine::Ref<Engine::SceneObject>()
                                    : _targets.front()->GetSceneObject().GetRef();
        // The key that brought the highlight only shows it.
        if (!wasNavigating) step = Step::None, press = false;
    }
    if (step != Step::None) Move(step);
    // Pressing follows the move, so it acts on the new focus, and precedes placing the ring, so a
    // click that deactivates the button turns the ring off too.
    if (press) Press();
    PlaceHighlight();
}

bool MenuNavigator::Reachable(const Engine::ScreenElement& element) const {
    const Engine::SceneObject& object = element.GetSceneObject();
    if (!Engine::UiPointerSystem::IsInteractable(object)) return false;
    // What a tap on its middle would hit must be the target or a part of it: a button under a
    // dimming panel or a faded group is not in the menu being shown.
    glm::vec2 middle = element.ScreenPosition() + element.Size() * 0.5f;
    // Goes from the last drawn element, the topmost, downwards; the first one that takes the
    // pointer at this spot decides.
    for (auto it = _drawOrder.rbegin(); it != _drawOrder.rend(); ++it) {
        const Engine::ScreenElement* top = *it;
        if (!top->ReceivesPointer() || !top->Contains(middle) ||
            !Engine::UiPointerSystem::BlocksInput(top->GetSceneObject()))
            continue;
        for (const Engine::SceneObject* o = &top->GetSceneObject(); o; o = o->Parent())
            if (o == &object) return true;
        return false;
    }
    return false;
}

void MenuNavigator::CollectTargets() {
    Engine::ScreenElement::InDrawOrder(GetWorld(), _drawOrder);
    _targets.clear();
    for (Engine::ScreenElement* element : _drawOrder) {
        const Engine::SceneObject& object = element->GetSceneObject();
        auto* button = object.GetComponent<UIButton>();
        auto* slider = object.GetComponent<Engine::Slider>();
        bool usable =
            (button && button->IsActiveAndEnabled()) || (slider && slider->IsActiveAndEnabled());
        if (usable && Reachable(*element)) _targets.push_back(element);
    }
    // Reading order: rows from the top (within a few pixels counts as one row), then left to right.
    std::sort(_targets.begin(), _targets.end(),
              [](const Engine::ScreenElement* a, const Engine::ScreenElement* b) {
                  glm::vec2 pa = a->ScreenPosition(), pb = b->ScreenPosition();
                  if (std::abs(pa.y - pb.y) > 8.0f) return pa.y < pb.y;
                  return pa.x < pb.x;
              });
}

int MenuNavigator::FocusedIndex() const {
    // A null focus matches no target's address, so the result is -1.
    const Engine::SceneObject* focused = _focused.Get();
    for (std::size_t i = 0; i < _targets.size(); ++i)
        if (&_targets[i]->GetSceneObject() == focused) return static_cast<int>(i);
    return -1;
}

void MenuNavigator::Move(Step step) {
    int index = FocusedIndex();
    if (index < 0) return;
    Engine::SceneObject& object = _targets[static_cast<std::size_t>(index)]->GetSceneObject();
    if (auto* slider = object.GetComponent<Engine::Slider>();
        slider && (step == Step::Left || step == Step::Right)) {
        // A range of 0 to 1 moves by 0.05 a step, and the focus stays on the slider.
        float stepSize = (slider->MaxValue() - slider->MinValue()) / 20.0f;
        slider->SetValue(slider->Value() + (step == Step::Right ? stepSize : -stepSize));
        return;
    }
    int count = static_cast<int>(_targets.size());
    int delta = step == Step::Previous || step == Step::Left ? -1 : 1;
    // Adding count keeps the remainder from going negative: with 4 targets, stepping back from the
    // first gives (0 - 1 + 4) % 4 = 3, the last.
    index = (index + delta + count) % count;
    _focused = _targets[static_cast<std::size_t>(index)]->GetSceneObject().GetRef();
}

void MenuNavigator::Press() {
    Engine::SceneObject* focused = _focused.Get();
    if (!focused) return;
    if (auto* button = focused->GetComponent<UIButton>()) button->Press();
}

void MenuNavigator::PlaceHighlight() {
    Engine::SceneObject* ring = _highlight.Get();
    if (!ring) return;
    Engine::SceneObject* focused = _focused.Get();
    auto* target = focused ? focused->GetComponent<Engine::ScreenElement>() : nullptr;
    ring->SetActive(target != nullptr && focused->ActiveInHierarchy());
    if (!target) return;
    auto* element = ring->GetComponent<Engine::ScreenElement>();
    glm::vec2 origin(0.0f);
    if (auto* own = GetSceneObject().GetComponent<Engine::ScreenElement>())
        origin = own->ScreenPosition();
    element->SetAnchor({0.0f, 0.0f});
    // The ring's position is relative to its parent, so the parent's screen position is taken off.
    // With the parent at 0, a target at (100, 200) sized 300 by 70 gets a ring at (94, 194) sized
    // 312 by 82.
    element->SetPosition(target->ScreenPosition() - origin - glm::vec2(HighlightMargin));
    // FitLayers also stretches this ring to the canvas, as a child that takes no pointer, so the
    // size has to be set again on every update, not only when the focus moves.
    element->SetSize(target->Size() + glm::vec2(2.0f * HighlightMargin));
}

void MenuNavigator::Stop() {
    if (!_navigating && !_focused.Get()) return;
    _navigating = false;
    _focused = {};
    if (Engine::SceneObject* ring = _highlight.Get()) ring->SetActive(false);
}

}  // namespace Game::MainMenu
