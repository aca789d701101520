/*
 * Turns recorded triggers into clip changes and writes the playing clip's pose to the transform.
 * OnCreate resolves each usable transition to a trigger hash and a clip index. SetTrigger then
 * merely records a hash, and OnLateUpdate matches the recorded hashes to those pairs, restarts the
 * clip when one matches and samples it. A current index of -1 means that no clip plays.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace Engine {

void Animator::SetTrigger(int hash) {
    // A trigger already waiting is not queued again, but its count still rises: two calls before
    // one step start the clip once and make TimesSet return 2.
    if (std::find(_set.begin(), _set.end(), hash) == _set.end()) _set.push_back(hash);
    auto count = std::find_if(_counts.begin(), _counts.end(),
                              [hash](const Count& c) { return c.hash == hash; });
    if (count == _counts.end())
        _counts.push_back({hash, 1});
    else
        ++count->times;
}

// Leaves the count untouched; a hash that is not set is ignored.
void Animator::ResetTrigger(int hash) { std::erase(_set, hash); }

bool Animator::IsTriggerSet(int hash) const {
    return std::find(_set.begin(), _set.end(), hash) != _set.end();
}

int Animator::TimesSet(int hash) const {
    auto count = std::find_if(_counts.begin(), _counts.end(),
                              [hash](const Count& c) { return c.hash == hash; });
    return count == _counts.end() ? 0 : count->times;
}

const std::string& Animator::CurrentClip() const {
    // Static, so that a reference to it stays valid after the return.
    static const std::string none;
    return _current >= 0 ? _clips[static_cast<std::size_t>(_current)].Name : none;
}

int Animator::FindClip(const std::string& name) const {
    // Skipping faulty clips guarantees that an index found here has keys, which Sample requires.
    // Among usable clips of the same name the first wins.
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].Name == name && _clips[i].Problem().empty()) return static_cast<int>(i);
    return -1;
}

void Animator::OnCreate() {
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (std::string problem = _clips[i].Problem(); !problem.empty())
            Log::Error(Path() + ": field \"_clips[" + std::to_string(i) + "]\": " + problem, this);
    // Emptied first so that a repeated call rebuilds the list instead of adding duplicates.
    _listeners.clear();
    for (std::size_t i = 0; i < _transitions.size(); ++i) {
        const Transition& t = _transitions[i];
        int clip = FindClip(t.Clip);
        if (clip < 0) {
            Log::Error(Path() + ": field \"_transitions[" + std::to_string(i) +
                           "].Clip\": no usable clip \"" + t.Clip + "\"",
                       this);
            continue;
        }
        // The clip is kept as an index into _clips, so that list must not be reordered afterwards.
        _listeners.push_back({StringToHash(t.Trigger), clip});
    }
    if (!_defaultClip.empty()) {
        int clip = FindClip(_defaultClip);
        if (clip < 0)
            Log::Error(Path() + ": field \"_defaultClip\": no usable clip \"" + _defaultClip + "\"",
                       this);
        else
            Play(clip);
    }
}

void Animator::Play(int clip) {
    // Starts from 0 even when the same clip is already playing.
    _current = clip;
    _time = 0.0f;
}

void Animator::OnLateUpdate() {
    // Time advances before triggers are handled, so a clip triggered in this step is first sampled
    // at exactly 0.
    if (_current >= 0) _time += GetWorld().Clock().DeltaTime();
    int next = -1;
    // With triggers A and B waiting in that order and both listened to, both are erased and B's
    // clip is left in next. Erasing yields the following iterator, so only the unmatched branch
    // advances it.
    for (auto it = _set.begin(); it != _set.end();) {
        auto listener = std::find_if(_listeners.begin(), _listeners.end(),
                                     [hash = *it](const Listener& l) { return l.hash == hash; });
        if (listener == _listeners.end()) {
            ++it;
            continue;
        }
        next = listener->clip;
        it = _set.erase(it);
    }
    if (next >= 0) Play(next);
    if (_current < 0) return;
    PoseKey pose = _clips[static_cast<std::size_t>(_current)].Sample(_time);
    GetTransform().SetLocalPosition(pose.Position);
    GetTransform().SetLocalRotation(pose.Rotation);
}

}  // namespace Engine
