#version 300 es
// Lit like Lit.frag (without a texture; columns are culled, so one-sided), plus the glow that the
// vertex stage worked out from the column's _Scale and _Offset. Variants: LIGHT_COUNT,
// SPOT_COUNT and SMOOTH_NORMALS as for Lit (see GlesRenderBackend.h).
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

uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 _AmbientColor;
uniform mediump float _brightness;

in vec3 vWorldPosition;
in mediump vec3 vNormal;
flat in mediump vec3 vGlow;
out vec4 fragColor;

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];           // xyz position, w 1 / range squared
uniform mediump vec4 uLightColor[LIGHT_COUNT];      // rgb colour times intensity, w cone bias
uniform mediump vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cone scale

mediump vec3 Shade(int i, mediump vec3 n, bool spot) {
    vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
    float squared = dot(toLight, toLight);
    float inverseDistance = inversesqrt(max(squared, 1e-8));
    mediump float fade = clamp(1.0 - squared * uLightPosition[i].w, 0.0, 1.0);
    fade *= fade;
    if (spot) {
        mediump float cosAngle = -dot(toLight, uLightDirection[i].xyz) * inverseDistance;
        mediump float t = clamp(cosAngle * uLightDirection[i].w + uLightColor[i].w, 0.0, 1.0);
        fade *= t * t * (3.0 - 2.0 * t);
    }
    return uLightColor[i].rgb * (max(dot(n, toLight), 0.0) * inverseDistance * fade);
}
#endif

void main() {
    mediump vec3 light = _AmbientColor.rgb;
#if LIGHT_COUNT > 0
#if SMOOTH_NORMALS
    mediump vec3 n = normalize(vNormal);
#else
    mediump vec3 n = vNormal;
#endif
    for (int i = 0; i < LIGHT_COUNT - SPOT_COUNT; ++i) light += Shade(i, n, false);
    for (int i = LIGHT_COUNT - SPOT_COUNT; i < LIGHT_COUNT; ++i) light += Shade(i, n, true);
#endif
    mediump vec3 rgb = _Color.rgb * light + _EmissionColor.rgb + vGlow;
    fragColor = vec4(rgb * _brightness, _Color.a);
}
