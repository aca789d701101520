#pragma once
// The character-movement kit's ground detector: sweeps the capsule of the CapsuleMover on the
// same object a short way down its up axis and reports what it stands on.

#include "engine/level/Fields.h"
#include "engine/physics/MoveContact.h"
#include "engine/scene/Component.h"

namespace Engine {

class CapsuleMover;

class GroundDetector : public Component {
public:
    static void Describe(FieldList<GroundDetector>& f) {
        f.Field("_probeDistance", &GroundDetector::_probeDistance);
    }

    // True when ground lies within the probe distance below the capsule; fills `out` then.
    bool DetectGround(GroundHit& out) const;

    float ProbeDistance() const { return _probeDistance; }
    void SetProbeDistance(float distance) { _probeDistance = distance; }

    void OnCreate() override;

private:
    // How far below the capsule's resting gap (the mover's skin width) ground still counts.
    float _probeDistance = 0.08f;
    Ref<CapsuleMover> _mover;
};

}  // namespace Engine
