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

// Appends the active siblings to `scratch` from `base` on, orders them there (insertion sort:
// stable, and no buffer of its own), and descends; the range is given back when done. One
// scratch list serves every level, so a frame's walk allocates nothing once it has grown.
static void Collect(const std::vector<std::shared_ptr<SceneObject>>& siblings,
                    std::vector<SceneObject*>& scratch, std::vector<ScreenElement*>& out) {
    const std::size_t base = scratch.size();
    for (auto& s : siblings)
        if (s->ActiveSelf() && !s->IsDestroyRequested()) scratch.push_back(s.get());
    for (std::size_t i = base + 1; i < scratch.size(); ++i)
        for (std::size_t j = i;
             j > base && SiblingOrder(*scratch[j]) < SiblingOrder(*scratch[j - 1]); --j)
            std::swap(scratch[j], scratch[j - 1]);
    const std::size_t end = scratch.size();
    for (std::size_t i = base; i < end; ++i) {
        SceneObject* o = scratch[i];
        if (auto* element = o->GetComponent<ScreenElement>(); element && element->Enabled())
            out.push_back(element);
        Collect(o->Children(), scratch, out);
    }
    scratch.resize(base);
}

std::vector<ScreenElement*> ScreenElement::InDrawOrder(const World& world) {
    std::vector<ScreenElement*> out;
    InDrawOrder(world, out);
    return out;
}

void ScreenElement::InDrawOrder(const World& world, std::vector<ScreenElement*>& out) {
    static std::vector<SceneObject*> scratch;  // main thread only, like every scene walk
    out.clear();
    scratch.clear();
    Collect(world.Roots(), scratch, out);
}

}  // namespace Engine
