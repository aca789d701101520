#include "engine/scene/Services.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {
// Live services, oldest first. Main thread only, like everything they hold.
std::vector<Services*>& Live() {
    static std::vector<Services*> live;
    return live;
}
}  // namespace

Services::Services() { Live().push_back(this); }

Services::~Services() {
    // A slot made later may lean on an earlier one while it goes, and teardown code may still
    // reach these services through Current().
    _slots.clear();
    while (!_madeOrder.empty()) _madeOrder.pop_back();
    std::erase(Live(), this);
}

Services& Services::Current() {
    if (Live().empty())
        throw std::logic_error("no engine services: build an Engine::Services (a World makes one)");
    return *Live().back();
}

Services* Services::CurrentOrNull() { return Live().empty() ? nullptr : Live().back(); }

std::size_t Services::NextSlotId() {
    static std::size_t next = 0;
    return next++;
}

}  // namespace Engine
