#pragma once
// The player's heartbeat. Its sound source plays a looping beat all through the level (authored);
// a scare calls HeartBeat::IncreaseHeartBeat and the beat climbs linearly from rest to full fright
// over IncreaseTime, holds there for a hold time drawn from DurationRange, and falls back to rest
// over DecreaseTime. Pitch and volume move together, interpolated in PitchRange and VolumeRange
// from the same level of fright. A raise at any moment restarts the cycle from rest: it does not
// continue from the level reached. The death sequence silences it with StopHeartBeat.
//
// The level of fright is not stored: each frame of the rise or fall derives it from the timer
// still to run, so the last frame of either phase lands exactly on full fright or rest. A phase
// authored with no length is skipped, not left half done: without a rise the hold leaves the
// sound where it was and the fall starts from (almost) full fright; without a fall the sound is
// back at rest in the frame after the hold.

#include "core/RangeConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Game::EndGame {

class HeartBeat : public Engine::Component {
public:
    // Starts a new fright cycle on the registered heartbeat; it takes effect in the heartbeat's
    // next frame. Ignored while none is registered (none yet, or the last one went with its level).
    static void IncreaseHeartBeat();
    // Stops the registered heartbeat's sound, leaving pitch and volume where they are. Nothing
    // here plays it again: later raises go on changing pitch and volume, inaudibly.
    static void StopHeartBeat();

    Engine::Ref<Engine::AudioSource> HeartBeatSource;
    Core::RangeConfig VolumeRange;    // at rest (min) and at full fright (max)
    Core::RangeConfig PitchRange;     // likewise; a higher pitch beats faster
    Core::RangeConfig DurationRange;  // the hold at full fright is drawn from it, in seconds
    float IncreaseTime = 0.0f;
    float DecreaseTime = 0.0f;

    // Registers this heartbeat, the most recent one winning, and puts the sound at rest.
    void OnCreate() override;
    void OnUpdate() override;

    // Whether a cycle is under way (rising, holding or falling).
    bool IsRaised() const { return !_atRest; }

    template <class List>
    static void Describe(List& f) {
        f.Required("HeartBeatSource", &HeartBeat::HeartBeatSource)
            .Field("VolumeRange", &HeartBeat::VolumeRange)
            .Field("PitchRange", &HeartBeat::PitchRange)
            .Field("DurationRange", &HeartBeat::DurationRange)
            .Field("IncreaseTime", &HeartBeat::IncreaseTime)
            .Field("DecreaseTime", &HeartBeat::DecreaseTime);
    }

private:
    void Increase();
    // Pitch first, then volume, from the same level of fright (0 rest, 1 full).
    void SetFright(float fright);

    // Weak: a heartbeat destroyed with its level reads as missing instead of dangling.
    static inline Engine::Ref<HeartBeat> _heartBeat;

    float _waitTime = 0.0f;
    float _timeToIncrease = 0.0f;
    float _timeToDecrease = 0.0f;
    bool _atRest = true;
};

}  // namespace Game::EndGame
