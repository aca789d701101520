#version 300 es
// Colour times texture, lit by ambient light and up to eight point or spot lights whose reach
// fades smoothly to nothing at their range; emission is added unlit. The player's brightness
// setting (_brightness, global) scales the final colour.
//
// Built in variants (see GlesRenderBackend.h): LIGHT_COUNT lights of which the last SPOT_COUNT
// are spots, so both loops have constant bounds and every light is read at a constant index;
// MAIN_TEX 0 when there is no texture to read; TWO_SIDED 0 when back faces are culled;
// SMOOTH_NORMALS 0 when each triangle has one normal (normalised per vertex then). What
// depends on the light alone (1 / range squared, the cone as a scale and bias) comes precomputed.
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
#ifndef TWO_SIDED
#define TWO_SIDED 1
#endif

uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 _AmbientColor;
uniform mediump float _brightness;
#if MAIN_TEX
uniform mediump sampler2D _MainTex;
#endif

in vec3 vWorldPosition;
in mediump vec3 vNormal;
#if MAIN_TEX
in vec2 vUv;
#endif
out vec4 fragColor;

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];           // xyz position, w 1 / range squared
uniform mediump vec4 uLightColor[LIGHT_COUNT];      // rgb colour times intensity, w cone bias
uniform mediump vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cone scale

// What light i adds at this pixel, whose normal is n.
mediump vec3 Shade(int i, mediump vec3 n, bool spot) {
    vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
    float squared = dot(toLight, toLight);
    float inverseDistance = inversesqrt(max(squared, 1e-8));
    mediump float fade = clamp(1.0 - squared * uLightPosition[i].w, 0.0, 1.0);
    fade *= fade;
    if (spot) {
        // smoothstep from the cone's edge to a quarter of the way to its axis
        mediump float cosAngle = -dot(toLight, uLightDirection[i].xyz) * inverseDistance;
        mediump float t = clamp(cosAngle * uLightDirection[i].w + uLightColor[i].w, 0.0, 1.0);
        fade *= t * t * (3.0 - 2.0 * t);
    }
    return uLightColor[i].rgb * (max(dot(n, toLight), 0.0) * inverseDistance * fade);
}
#endif

void main() {
#if MAIN_TEX
    mediump vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    mediump vec4 albedo = _Color;
#endif
    mediump vec3 light = _AmbientColor.rgb;
#if LIGHT_COUNT > 0
#if SMOOTH_NORMALS
    mediump vec3 n = normalize(vNormal);
#else
    mediump vec3 n = vNormal;
#endif
#if TWO_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    for (int i = 0; i < LIGHT_COUNT - SPOT_COUNT; ++i) light += Shade(i, n, false);
    for (int i = LIGHT_COUNT - SPOT_COUNT; i < LIGHT_COUNT; ++i) light += Shade(i, n, true);
#endif
    mediump vec3 rgb = albedo.rgb * light + _EmissionColor.rgb;
    fragColor = vec4(rgb * _brightness, albedo.a);
}
