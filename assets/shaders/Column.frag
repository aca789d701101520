#version 300 es
// The column's texel times the colour, light and fog the vertex stage worked out, plus its glow
// and emission there. Variants: LIGHT_COUNT, SPOT_COUNT and DISTANCE_FOG (read by the vertex
// stage), MAIN_TEX (see GlesRenderBackend.h).
precision highp float;

#ifndef MAIN_TEX
#define MAIN_TEX 1
#endif

uniform vec4 _Color;

in vec3 vScale;
in vec3 vAdd;
#if MAIN_TEX
uniform sampler2D _MainTex;
in vec2 vUv;
#endif
out vec4 fragColor;

void main() {
#if MAIN_TEX
    vec4 texel = texture(_MainTex, vUv);
#else
    vec4 texel = vec4(1.0);
#endif
    fragColor = vec4(texel.rgb * vScale + vAdd, texel.a * _Color.a);
}
