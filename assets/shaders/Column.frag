#version 300 es
// The column's colour _Color times _MainTex under the light and with the fog the vertex stage
// worked out, plus its glow and _EmissionColor. Variants: LIGHT_COUNT and SPOT_COUNT (read by
// the vertex stage), MAIN_TEX, DISTANCE_FOG (see GlesRenderBackend.h).
precision highp float;

#ifndef MAIN_TEX
#define MAIN_TEX 1
#endif
#ifndef DISTANCE_FOG
#define DISTANCE_FOG 0
#endif

uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _brightness;
#if DISTANCE_FOG
uniform vec4 _DistanceFogColor;
in float vKeep;
#endif

in vec3 vLight;
flat in vec3 vGlow;
#if MAIN_TEX
uniform sampler2D _MainTex;
in vec2 vUv;
#endif
out vec4 fragColor;

void main() {
#if MAIN_TEX
    vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    vec4 albedo = _Color;
#endif
    vec3 rgb = albedo.rgb * vLight + _EmissionColor.rgb + vGlow;
#if DISTANCE_FOG
    rgb = mix(_DistanceFogColor.rgb, rgb, vKeep);
#endif
    fragColor = vec4(rgb * _brightness, albedo.a);
}
