/*
 * Looks for ground by sweeping the CapsuleMover's own shape down along the object's axis, with the
 * mover's layer mask and floor test, so both judge a surface alike.
 */
#include "engine/physics/GroundDetector.h"

#include "engine/log/Log.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/scene/World.h"

namespace Engine {

void GroundDetector::OnCreate() {
    if (auto* mover = GetComponent<CapsuleMover>())
        _mover = mover->GetRefAs<CapsuleMover>();
    else
        Log::Error(Path() + ": needs a CapsuleMover on the same object", this);
    if (!(_probeDistance > 0.0f))
        Log::Error(Path() + ": field _probeDistance must be positive", this);
}

bool GroundDetector::DetectGround(GroundHit& out) const {
    CapsuleMover* mover = _mover.Get();
    // Falls back to a lookup when the reference taken in OnCreate is empty.
    if (!mover) mover = GetComponent<CapsuleMover>();
    PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
    if (!mover || !physics) return false;
    const Transform& t = GetTransform();
    SweepHit hit;
    // A resting capsule hovers a skin width up, so that gap is added to the probe distance.
    if (!physics->CapsuleCast(mover->Shape(), mover->CapsuleCenter(), t.Rotation(), -t.Up(),
                              mover->SkinWidth() + _probeDistance, mover->LayerMask(),
                              &GetSceneObject(), hit))
        return false;
    out.point = hit.point;
    out.tangentNormal = hit.normal;
    out.normal = mover->SurfaceNormal(hit);
    out.collider = hit.collider;
    // Uses the surface normal, so a step's edge is judged by its top.
    out.isOnFloor = mover->IsFloor(out.normal);
    return true;
}

}  // namespace Engine
