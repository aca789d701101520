#version 300 es
// Lit like Lit.frag (columns are culled, so one-sided), its colour _Color times _MainTex, plus
// the glow that the vertex stage worked out from the column's _Scale and _Offset. Variants:
// LIGHT_COUNT, SPOT_COUNT, SMOOTH_NORMALS and MAIN_TEX as for Lit (see GlesRenderBackend.h).
precision highp float;

#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef SPOT_COUNT
#define SPOT_COUNT 0
#endif
#ifndef SMOOTH_NORMALS
#define SMOOTH_NORMALS 1
#endif
#ifndef MAIN_TEX
#define MAIN_TEX 1
#endif

uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 _AmbientColor;
uniform float _brightness;

in vec3 vWorldPosition;
in vec3 vNormal;
flat in vec3 vGlow;
#if MAIN_TEX
uniform sampler2D _MainTex;
in vec2 vUv;
#endif
out vec4 fragColor;

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];           // xyz position, w 1 / range squared
uniform vec4 uLightColor[LIGHT_COUNT];      // rgb colour times intensity, w cone bias
uniform vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cone scale

vec3 Shade(int i, vec3 n, bool spot) {
    vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
    float squared = dot(toLight, toLight);
    float inverseDistance = inversesqrt(max(squared, 1e-8));
    float fade = clamp(1.0 - squared * uLightPosition[i].w, 0.0, 1.0);
    fade *= fade;
    if (spot) {
        float cosAngle = -dot(toLight, uLightDirection[i].xyz) * inverseDistance;
        float t = clamp(cosAngle * uLightDirection[i].w + uLightColor[i].w, 0.0, 1.0);
        fade *= t * t * (3.0 - 2.0 * t);
    }
    return uLightColor[i].rgb * (max(dot(n, toLight), 0.0) * inverseDistance * fade);
}
#endif

void main() {
    vec3 light = _AmbientColor.rgb;
#if LIGHT_COUNT > 0
#if SMOOTH_NORMALS
    vec3 n = normalize(vNormal);
#else
    vec3 n = vNormal;
#endif
    for (int i = 0; i < LIGHT_COUNT - SPOT_COUNT; ++i) light += Shade(i, n, false);
    for (int i = LIGHT_COUNT - SPOT_COUNT; i < LIGHT_COUNT; ++i) light += Shade(i, n, true);
#endif
#if MAIN_TEX
    vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    vec4 albedo = _Color;
#endif
    vec3 rgb = albedo.rgb * light + _EmissionColor.rgb + vGlow;
    fragColor = vec4(rgb * _brightness, albedo.a);
}
