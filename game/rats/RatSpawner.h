#pragma once
// The rat attack. After a delay the heartbeat rises; then the level's prepared rats (inactive
// scene objects) are let loose one after another at a steady rate, each along a path picked at
// random, toward the player. A rat that reaches the end of its path circles the player for good
// at its own radius, rising and sinking between two heights. Once more than 70 % of the rats
// circle, the player dies for the rats and four seconds later "Hexagons" is loaded: being
// overrun is the way out of the level. A second wave of paths joins after a set time, and from
// then on rats come at 70 % of the former rate.
//
// Every clock starts with the spawner's first frame and runs on the frame delta. The last rat
// of `_rats` is never released. Nothing resets: a spawner works through its rats once per load.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

class RatSpawner : public Engine::Component {
public:
    static inline const std::string NextLevel = "Hexagons";
    static constexpr float NextLevelDelay = 4.0f;
    // Share of the release rate kept when the second wave joins.
    static constexpr float SecondWaveRate = 0.7f;

    // One released rat: on its path while in the active list, circling once in the rotating one.
    struct RatProgress {
        RatProgress(Engine::Ref<Engine::SceneObject> rat, Engine::Ref<Game::Rats::Spline> spline,
                    float radius);

        Engine::Ref<Engine::SceneObject> Rat;
        Engine::Ref<Game::Rats::Spline> Spline;
        float DistancePassed = 0.0f;  // beyond the start of segment LastIndex
        int LastIndex = 0;
        float RadialPosition = 0.0f;    // circling angle, radians
        float VerticalPosition = 0.0f;  // rising-and-sinking phase, radians
        float Radius = 0.0f;
        glm::vec3 LastPosition{0.0f};  // offset from the target in the previous circling step
    };

    static void Describe(Engine::FieldList<RatSpawner>& f) {
        f.Required("_splines", &RatSpawner::_splines)
            .Required("_delaySplines", &RatSpawner::_delaySplines)
            .Required("_rats", &RatSpawner::_rats)
            .Field("_speed", &RatSpawner::_speed)
            .Field("_ratsPerSecond", &RatSpawner::_ratsPerSecond)
            .Field("_delayToSecondWaveTime", &RatSpawner::_delayToSecondWaveTime)
            .Field("_delay", &RatSpawner::_delay)
            .Field("_minRadius", &RatSpawner::_minRadius)
            .Field("_maxRadius", &RatSpawner::_maxRadius)
            .Field("_minHeight", &RatSpawner::_minHeight)
            .Field("_maxHeight", &RatSpawner::_maxHeight)
            .Field("_circularSpeed", &RatSpawner::_circularSpeed)
            .Field("_verticalSpeed", &RatSpawner::_verticalSpeed)
            .Required("_target", &RatSpawner::_target);
    }

    // Makes the two lists with room for every rat and reports what the level left unset.
    void OnStart() override;
    void OnUpdate() override;

    const std::vector<RatProgress>& ActiveRats() const { return _activeRats; }
    const std::vector<RatProgress>& RotatingRats() const { return _rotatingRats; }
    int NextRat() const { return _nextRat; }
    float RatsPerSecond() const { return _ratsPerSecond; }
    std::size_t PathCount() const { return _splines.size(); }
    bool IsDead() const { return _dead; }

private:
    void SpawnRats();
    void Release(const Engine::Ref<Engine::SceneObject>& rat);
    void MoveRats();
    void RotateRats();
    void SpawnAfterDelay();
    void AddRotatingRat(const RatProgress& rat);
    // The kill, once: the death for the rats, then the next level after its delay.
    void Overrun();
    Engine::Routine LoadNextLevel();

    std::vector<Engine::Ref<Game::Rats::Spline>> _splines;
    std::vector<Engine::Ref<Game::Rats::Spline>> _delaySplines;
    std::vector<Engine::Ref<Engine::SceneObject>> _rats;
    float _speed = 0.0f;
    float _ratsPerSecond = 0.0f;
    std::vector<RatProgress> _activeRats;
    std::vector<RatProgress> _rotatingRats;
    int _nextRat = 0;
    float _time = -1.0f;
    float _delayToSecondWaveTime = 1.5f;
    float _delay = 1.5f;
    float _minRadius = 0.0f;
    float _maxRadius = 0.0f;
    float _minHeight = 0.0f;
    float _maxHeight = 0.0f;
    float _circularSpeed = 0.0f;
    float _verticalSpeed = 0.0f;
    Engine::Ref<Engine::SceneObject> _target;
    bool _dead = false;
};

}  // namespace Game::Rats
