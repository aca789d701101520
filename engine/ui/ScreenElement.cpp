/*
 * Places screen rectangles relative to their nearest ancestor element and lists them in drawing
 * order. Positions are worked out on demand by walking up the parents, with nothing cached, so
 * moving a panel shows in its children at the next query. The listing goes the other way, down
 * from the world's roots.
 */
#include "engine/ui/ScreenElement.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/UiCanvas.h"

namespace Engine {

void ScreenElement::Describe(FieldList<ScreenElement>& f) {
    f.Field("_position", &ScreenElement::_position)
        .Field("_size", &ScreenElement::_size)
        .Field("_anchor", &ScreenElement::_anchor)
        .Field("_order", &ScreenElement::_order)
        .Field("_receivesPointer", &ScreenElement::_receivesPointer);
}

glm::vec2 ScreenElement::ScreenPosition() const {
    glm::vec2 parentOrigin(0.0f), parentSize = UiCanvas::Size();
    for (const SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
        if (auto* element = o->GetComponent<ScreenElement>()) {
            parentOrigin = element->ScreenPosition();
            parentSize = element->_size;
            break;
        }
    // Across, with a parent 200 wide at 0, anchor 1, size 50 and position -10, this gives 0 + 200
    // - 10 - 50 = 140, so the right edge lands at 190.
    return parentOrigin + _anchor * parentSize + _position - _anchor * _size;
}

bool ScreenElement::Contains(glm::vec2 point) const {
    glm::vec2 min = ScreenPosition(), max = min + _size;
    return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
}

static int SiblingOrder(const SceneObject& o) {
    auto* element = o.GetComponent<ScreenElement>();
    return element ? element->Order() : 0;
}

static void Collect(const std::vector<std::shared_ptr<SceneObject>>& siblings,
                    std::vector<ScreenElement*>& out) {
    std::vector<SceneObject*> sorted;
    sorted.reserve(siblings.size());
    for (auto& s : siblings)
        if (s->ActiveSelf() && !s->IsDestroyRequested()) sorted.push_back(s.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const SceneObject* a, const SceneObject* b) {
        return SiblingOrder(*a) < SiblingOrder(*b);
    });
    for (SceneObject* o : sorted) {
        // A disabled element is left out, but its children are still visited.
        if (auto* element = o->GetComponent<ScreenElement>(); element && element->Enabled())
            out.push_back(element);
        Collect(o->Children(), out);
    }
}

std::vector<ScreenElement*> ScreenElement::InDrawOrder(const World& world) {
    std::vector<ScreenElement*> out;
    Collect(world.Roots(), out);
    return out;
}

}  // namespace Engine
