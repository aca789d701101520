/*
 * Gives one renderer a random shader offset through a property block.
 */
#include "game/rats/RatRandomizeOffset.h"

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/ShaderProperty.h"

namespace Game::Rats {

int RatRandomizeOffset::Offset() {
    static const int id = Engine::ShaderProperty::Id("_Offset");
    return id;
}

// Despite the name, only the renderer on this same object is touched, not those of children.
void RatRandomizeOffset::RandomizeChildren() {
    auto* renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) {
        Engine::Log::Warning(Path() + ": no mesh renderer on this object to give an _Offset", this);
        return;
    }
    // The block starts new on each call and carries only the offset.
    Engine::PropertyBlock block;
    block.SetFloat(Offset(), Engine::Random::Range(0.0f, MaxOffset));
    renderer->SetPropertyBlock(block);
}

}  // namespace Game::Rats
