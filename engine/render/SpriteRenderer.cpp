/*
 * Describes the sprite's own fields on top of those inherited from Renderer, pairing each member
 * with a string name.
 */
#include "engine/render/SpriteRenderer.h"

namespace Engine {

void SpriteRenderer::Describe(FieldList<SpriteRenderer>& f) {
    f.Inherit<Renderer>()
        .Field("_sprite", &SpriteRenderer::_sprite)
        .Field("_color", &SpriteRenderer::_color)
        .Field("_size", &SpriteRenderer::_size)
        .Field("_flipX", &SpriteRenderer::_flipX);
}

}  // namespace Engine
