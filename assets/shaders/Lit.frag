#version 300 es
// Colour times texture, lit by ambient light and up to eight point or spot lights whose reach
// fades smoothly to nothing at their range; emission is added unlit. The player's brightness
// setting (_brightness, global) scales the final colour.
//
// Built once per light count: the backend puts "#define LIGHT_COUNT n" (0 to 8) after the version
// line, so the loop below has a constant bound and every light is read at a constant index (an
// index that varies makes software rasterisers fetch each light per pixel). It also defines
// MAIN_TEX as 0 when no texture is set, which would only multiply by white.
precision highp float;

#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef MAIN_TEX
#define MAIN_TEX 1
#endif

uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 _AmbientColor;
uniform mediump float _brightness;
#if MAIN_TEX
uniform mediump sampler2D _MainTex;
#endif

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];           // xyz position, w range
uniform mediump vec4 uLightColor[LIGHT_COUNT];      // rgb colour times intensity
uniform mediump vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cosine of the cone's half angle (-2: point)
#endif

in vec3 vWorldPosition;
in mediump vec3 vNormal;
#if MAIN_TEX
in vec2 vUv;
#endif
out vec4 fragColor;

void main() {
#if MAIN_TEX
    mediump vec4 albedo = texture(_MainTex, vUv) * _Color;
#else
    mediump vec4 albedo = _Color;
#endif
    mediump vec3 light = _AmbientColor.rgb;
#if LIGHT_COUNT > 0
    mediump vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
        float distance = length(toLight);
        mediump vec3 l = toLight / max(distance, 1e-4);
        float ratio = distance / max(uLightPosition[i].w, 1e-4);
        mediump float fade = clamp(1.0 - ratio * ratio, 0.0, 1.0);
        fade *= fade;
        mediump float cosOuter = uLightDirection[i].w;
        if (cosOuter > -1.5) {
            mediump float cosAngle = dot(-l, uLightDirection[i].xyz);
            mediump float cosInner = mix(cosOuter, 1.0, 0.25);
            fade *= smoothstep(cosOuter, cosInner, cosAngle);
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fade;
    }
#endif
    mediump vec3 rgb = albedo.rgb * light + _EmissionColor.rgb;
    fragColor = vec4(rgb * _brightness, albedo.a);
}
