#pragma once
// Plays authored pose clips on its own scene object, switched by named triggers. Callers set a
// trigger by the hash of its name, computed once (static const int Die = Animator::StringToHash
// ("Die")). A set trigger waits until the animator's next step after all updates; there, if a
// transition listens to it, it is used up and that transition's clip starts from its beginning.
// A trigger no transition listens to stays set, as authored controllers may react to it later,
// until ResetTrigger. Several triggers used in one step: the one set last decides the clip.
//
// The animator writes the clip's pose into the object's local position and rotation each step
// while a clip plays; with no clip (none by default, none triggered yet) it leaves the transform
// alone, so an animator can sit on a camera rig that something else steers until a trigger comes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class Animator : public Component {
public:
    // 32-bit FNV-1a of the name's bytes: the same name gives the same id in every build.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t hash = 2166136261u;
        for (char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    struct Transition {
        std::string Trigger;
        std::string Clip;

        template <class List>
        static void Describe(List& f) {
            f.Field("Trigger", &Transition::Trigger).Field("Clip", &Transition::Clip);
        }
    };

    static void Describe(FieldList<Animator>& f) {
        f.Field("_clips", &Animator::_clips)
            .Field("_transitions", &Animator::_transitions)
            .Field("_defaultClip", &Animator::_defaultClip);
    }

    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    bool IsTriggerSet(int hash) const;
    // How many times the trigger was set over the animator's life (used up or not).
    int TimesSet(int hash) const;

    // The playing clip's name; empty while none plays.
    const std::string& CurrentClip() const;
    // Seconds since the playing clip started.
    float ClipTime() const { return _time; }

    // Clips and transitions are checked here; a fault is logged with the field and left out.
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Listener {
        int hash = 0;
        int clip = -1;
    };
    struct Count {
        int hash = 0;
        int times = 0;
    };

    void Play(int clip);
    int FindClip(const std::string& name) const;

    std::vector<AnimationClip> _clips;
    std::vector<Transition> _transitions;
    std::string _defaultClip;

    std::vector<Listener> _listeners;  // the usable transitions, by hash
    std::vector<int> _set;             // set triggers, oldest first
    std::vector<Count> _counts;
    int _current = -1;
    float _time = 0.0f;
};

}  // namespace Engine
