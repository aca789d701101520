#include "game/death/HeartBeat.h"

#include "engine/scene/World.h"

namespace Game::EndGame {

void HeartBeat::IncreaseHeartBeat() {
    if (HeartBeat* heart = _heartBeat.Get()) heart->Increase();
}

void HeartBeat::StopHeartBeat() {
    if (HeartBeat* heart = _heartBeat.Get())
        if (Engine::AudioSource* source = heart->HeartBeatSource.Get()) source->Stop();
}

void HeartBeat::OnCreate() {
    _heartBeat = GetRefAs<HeartBeat>();
    SetFright(0.0f);
}

void HeartBeat::Increase() {
    _waitTime = DurationRange.GetValue();
    _timeToIncrease = IncreaseTime;
    _timeToDecrease = DecreaseTime;
    _atRest = false;
}

void HeartBeat::OnUpdate() {
    // One phase per frame, tested in this order; every comparison is strictly above 0.
    const float delta = GetWorld().Clock().DeltaTime();
    if (_timeToIncrease > 0.0f) {
        _timeToIncrease -= delta;
        SetFright(IncreaseTime > 0.0f ? 1.0f - _timeToIncrease / IncreaseTime : 1.0f);
    } else if (_waitTime > 0.0f) {
        // The hold changes nothing: full after a rise; without a rise the sound stays where it
        // was, and the fall then starts from (almost) full fright.
        _waitTime -= delta;
    } else if (_timeToDecrease > 0.0f) {
        _timeToDecrease -= delta;
        SetFright(DecreaseTime > 0.0f ? _timeToDecrease / DecreaseTime : 0.0f);
    } else if (!_atRest) {
        // Already exactly at rest after a fall; after a fall of no length this is the drop to rest,
        // which would otherwise never come and leave the heart racing until the next scare.
        SetFright(0.0f);
        _atRest = true;
    }
}

void HeartBeat::SetFright(float fright) {
    Engine::AudioSource* source = HeartBeatSource.Get();
    if (!source) return;
    source->SetPitch(PitchRange.Lerp(fright));
    source->SetVolume(VolumeRange.Lerp(fright));
}

}  // namespace Game::EndGame
