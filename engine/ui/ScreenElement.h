#pragma once
// A rectangle on the screen, in reference-resolution pixels (origin top left, y down), placed
// relative to the nearest ancestor element so a panel carries its children. `_anchor` picks the
// point of the parent (the canvas for an element without one) that `_position` counts from, in
// fractions of its size, and the same point of the element itself: anchor (1, 1) with position
// (-40, -40) keeps the element's bottom-right corner 40 units from the screen's, whatever the
// screen's shape. The default anchor (0, 0) is the top-left corner. Draw order, which is
// also hit order (last drawn is on top): the scene tree depth first, a parent before its children,
// siblings by `_order` and then by their place among the siblings.

#include <glm/glm.hpp>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class ScreenElement : public Component {
public:
    static void Describe(FieldList<ScreenElement>& f);

    glm::vec2 Position() const { return _position; }
    void SetPosition(glm::vec2 position) { _position = position; }
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    int Order() const { return _order; }
    void SetOrder(int order) { _order = order; }
    glm::vec2 Anchor() const { return _anchor; }
    void SetAnchor(glm::vec2 anchor) { _anchor = anchor; }
    // False: drawn, but the pointer passes through to what lies below.
    bool ReceivesPointer() const { return _receivesPointer; }
    void SetReceivesPointer(bool receives) { _receivesPointer = receives; }

    // Top-left corner on the screen (the ancestors' positions added up).
    glm::vec2 ScreenPosition() const;
    // Inside the rectangle: left and top edges included, right and bottom excluded.
    bool Contains(glm::vec2 point) const;

    // Every active, enabled element of the world, bottom first.
    static std::vector<ScreenElement*> InDrawOrder(const World& world);
    // The same into `out` (cleared first), allocating nothing once `out` has grown: for walks
    // that run every frame.
    static void InDrawOrder(const World& world, std::vector<ScreenElement*>& out);

private:
    glm::vec2 _position{0.0f};
    glm::vec2 _size{0.0f};
    glm::vec2 _anchor{0.0f};
    int _order = 0;
    bool _receivesPointer = true;
};

}  // namespace Engine
