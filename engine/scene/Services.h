#pragma once
// The engine's process-wide pieces under one owner. The app builds one Services for the run and
// hands it to its World; a test builds its own (a World built without one makes its own), so no
// state leaks from one case into the next and nothing needs resetting.
//
// Each subsystem keeps its state in a slot type of its own (the screen's size, the canvas, the
// cursor, the caches, the registry, the random source...), made on first use and destroyed with
// the services, newest first. The static operations that the game calls (Screen::Width,
// Random::Range, Language::IsRussian...) reach their slot through Current(): the newest services
// still alive.

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class World;
class InputSystem;

class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The newest services still alive; std::logic_error when there are none.
    static Services& Current();
    static Services* CurrentOrNull();

    // The slot of type T, made (default-constructed) on first use.
    template <class T>
    T& Get() {
        std::size_t id = SlotId<T>();
        if (id >= _slots.size()) _slots.resize(id + 1);
        if (!_slots[id]) {
            auto slot = std::make_shared<T>();
            _slots[id] = slot;
            _madeOrder.push_back(slot);
        }
        return *static_cast<T*>(_slots[id].get());
    }

    // The world being stepped with these services, and the input system serving it; set by
    // them while they live.
    World* GetWorld() const { return _world; }
    void SetWorld(World* world) { _world = world; }
    InputSystem* Input() const { return _input; }
    void SetInput(InputSystem* input) { _input = input; }

private:
    static std::size_t NextSlotId();
    template <class T>
    static std::size_t SlotId() {
        static const std::size_t id = NextSlotId();
        return id;
    }

    std::vector<std::shared_ptr<void>> _slots;      // by slot id
    std::vector<std::shared_ptr<void>> _madeOrder;  // freed newest first
    World* _world = nullptr;
    InputSystem* _input = nullptr;
};

}  // namespace Engine
