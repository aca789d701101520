#version 300 es
// Sprites: a textured quad, unlit.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uFlipX;

out vec2 vUv;

void main() {
    vUv = vec2(uFlipX > 0.5 ? 1.0 - aUv.x : aUv.x, aUv.y);
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
