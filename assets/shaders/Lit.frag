#version 300 es
// Albedo (colour times texture) lit in linear space by ambient light and up to eight point or
// spot lights whose reach fades smoothly to nothing at their range, with a specular highlight
// and an optional tangent-space normal map; emission is added unlit; distance fog; then exposure,
// a soft roll-off of the highlights and sRGB encoding, since the image is 8 bits per channel
// (GLES 3.0 promises no float targets). The player's brightness setting (_brightness, global)
// scales the encoded colour.
//
// LINEAR_LIGHTING: colours reach the shader already linear; the backend decodes the authored
// (sRGB) colour properties and light colours, and samples _MainTex and _EmissionMap as sRGB.
// DECODE_SRGB 1 (software rasterisers): those two hold sRGB as it is, decoded here once the
// texels are filtered.
//
// Built in variants (see GlesRenderBackend.h): LIGHT_COUNT lights of which the last SPOT_COUNT
// are spots, so every loop has constant bounds and reads each light at a constant index. Of the
// point lights the last POINT_SHADOWS, of the spots the last SPOT_SHADOWS have shadow maps.
// MAIN_TEX, NORMAL_MAP, EMISSION_MAP 0 when that texture is unset; SPECULAR 0 when _Specular
// is 0; DISTANCE_FOG 0 without distance fog; TWO_SIDED 0 when back faces are culled;
// SMOOTH_NORMALS 0 when each triangle has one normal (normalised per vertex then).
// Everything in high precision: Mesa lowers medium precision to 16-bit floats, which its
// software rasteriser emulates at several times the cost.
precision highp float;
precision highp sampler2DShadow;
precision highp samplerCubeShadow;

#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef SPOT_COUNT
#define SPOT_COUNT 0
#endif
#ifndef POINT_SHADOWS
#define POINT_SHADOWS 0
#endif
#ifndef SPOT_SHADOWS
#define SPOT_SHADOWS 0
#endif
#ifndef SMOOTH_NORMALS
#define SMOOTH_NORMALS 1
#endif
#ifndef MAIN_TEX
#define MAIN_TEX 1
#endif
#ifndef NORMAL_MAP
#define NORMAL_MAP 0
#endif
#ifndef EMISSION_MAP
#define EMISSION_MAP 0
#endif
#ifndef SPECULAR
#define SPECULAR 0
#endif
#ifndef DISTANCE_FOG
#define DISTANCE_FOG 0
#endif
#ifndef TWO_SIDED
#define TWO_SIDED 1
#endif
#ifndef DECODE_SRGB
#define DECODE_SRGB 0
#endif

uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 _AmbientColor;
uniform float _brightness;
uniform float _Exposure;
#if MAIN_TEX
uniform sampler2D _MainTex;
#endif
#if NORMAL_MAP
uniform sampler2D _BumpMap;
#endif
#if EMISSION_MAP
uniform sampler2D _EmissionMap;
#endif
#if SPECULAR
uniform float _Specular;
#endif
#if SPECULAR || DISTANCE_FOG
uniform vec3 uCameraPosition;
#endif
#if DISTANCE_FOG
uniform vec4 _DistanceFogColor;
uniform float _DistanceFogStart;
uniform float _DistanceFogDensity;
#endif

in vec3 vWorldPosition;
in vec3 vNormal;
#if MAIN_TEX || NORMAL_MAP || EMISSION_MAP
in vec2 vUv;
#endif
#if NORMAL_MAP
in vec4 vTangent;
#endif
out vec4 fragColor;

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];           // xyz position, w 1 / range squared
uniform vec4 uLightColor[LIGHT_COUNT];      // rgb linear colour times intensity, w cone bias
uniform vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cone scale

#if SPOT_SHADOWS > 0
uniform mat4 uSpotShadowMatrix[SPOT_SHADOWS];  // world to shadow map (xy, depth in 0..1)
uniform vec4 uSpotShadowParams[SPOT_SHADOWS];  // x texel size, y normal offset per metre
uniform sampler2DShadow uSpotShadow0;
#if SPOT_SHADOWS > 1
uniform sampler2DShadow uSpotShadow1;
#endif
#endif
#if POINT_SHADOWS > 0
uniform vec4 uPointShadowParams[POINT_SHADOWS];  // x near, y far, z normal offset per metre, w texel
uniform samplerCubeShadow uPointShadow0;
#if POINT_SHADOWS > 1
uniform samplerCubeShadow uPointShadow1;
#endif
#endif

// What light i adds at this pixel, whose normal is n, seen along v (towards the eye).
vec3 Shade(int i, vec3 n, vec3 v, float gloss, bool spot) {
    vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
    float squared = dot(toLight, toLight);
    float inverseDistance = inversesqrt(max(squared, 1e-8));
    float fade = clamp(1.0 - squared * uLightPosition[i].w, 0.0, 1.0);
    fade *= fade;
    vec3 l = toLight * inverseDistance;
    if (spot) {
        // smoothstep from the cone's edge to a quarter of the way to its axis
        float cosAngle = -dot(l, uLightDirection[i].xyz);
        float t = clamp(cosAngle * uLightDirection[i].w + uLightColor[i].w, 0.0, 1.0);
        fade *= t * t * (3.0 - 2.0 * t);
    }
    float diffuse = max(dot(n, l), 0.0);
    vec3 lit = vec3(diffuse);
#if SPECULAR
    vec3 h = normalize(l + v);
    // Fades out towards the terminator so that no highlight shows on the unlit side.
    // The 48th power by multiplications (see Display on why not pow).
    float c = max(dot(n, h), 0.0);
    float c3 = c * c * c;
    c3 *= c3;
    c3 *= c3;
    c3 *= c3;
    c3 *= c3;
    lit += vec3(c3 * gloss * min(diffuse * 4.0, 1.0));
#endif
    return uLightColor[i].rgb * (lit * fade);
}

#if SPOT_SHADOWS > 0
// 4 taps of the hardware-compared (bilinear) map a texel apart: soft edges.
// The normal offset grows with the distance, as a texel of the map does.
float SpotShadow(sampler2DShadow map, int k, int light, vec3 n) {
    float distance = length(uLightPosition[light].xyz - vWorldPosition);
    vec4 p = uSpotShadowMatrix[k] * vec4(vWorldPosition + n * (uSpotShadowParams[k].y * distance), 1.0);
    if (p.w <= 0.0) return 1.0;
    vec3 c = p.xyz / p.w;
    float d = uSpotShadowParams[k].x * 0.75;
    float s = texture(map, vec3(c.xy + vec2(-d, -d), c.z)) +
                      texture(map, vec3(c.xy + vec2(d, -d), c.z)) +
                      texture(map, vec3(c.xy + vec2(-d, d), c.z)) +
                      texture(map, vec3(c.xy + vec2(d, d), c.z));
    return s * 0.25;
}
#endif

#if POINT_SHADOWS > 0
float PointShadow(samplerCubeShadow map, int k, int light, vec3 n) {
    vec3 d = vWorldPosition - uLightPosition[light].xyz;
    d += n * (uPointShadowParams[k].z * length(d));
    vec3 a = abs(d);
    float m = max(a.x, max(a.y, a.z));
    float near = uPointShadowParams[k].x, far = uPointShadowParams[k].y;
    // The depth the face's 90-degree projection stored for this distance along its axis.
    float depth = 0.5 * ((far + near) / (far - near) - 2.0 * far * near / ((far - near) * m)) + 0.5;
    // One hardware-compared (bilinear) tap: a cube lookup costs the software rasteriser as
    // much as a light's whole shading, and four of them looked only a little softer.
    return texture(map, vec4(d, depth));
}
#endif
#endif

// Exposure, then a shoulder that bends 0.8 .. 1.2 smoothly into 0.8 .. 1 instead of clipping,
// then sRGB. Both are a few multiplications: the software rasteriser pays for every operation
// per pixel, and pow, exp and log cost a call into the C library there. The encoding fits
// 1.055 x^(1/2.4) - 0.055 with square roots to within one step of 8 bits.
vec3 Display(vec3 linear) {
    vec3 x = linear * _Exposure;
    vec3 t = clamp((x - 0.8) * 2.5, 0.0, 1.0);
    x = min(x, 0.8) + 0.2 * t * (2.0 - t);
    vec3 s = sqrt(x), q = sqrt(s);
    vec3 curve = -0.2121024 * q + s * (1.73011817 + 0.37106614 * x) - 0.88560789 * x;
    return max(min(x * 12.92, curve), 0.0);
}

// sRGB to linear light: the line near black, a cubic above it (within 1.4 steps of 8 bits of
// the exact curve, whose power would cost a call into the C library on a software rasteriser).
vec3 Decode(vec3 c) {
#if DECODE_SRGB
    return max(c * (1.0 / 12.92), c * (0.0322884 + c * (0.6077737 + c * 0.3659506)));
#else
    return c;
#endif
}

// exp(-x) for x >= 0 as the fourth power of a cubic (see Display on why not exp).
float ExpNegative(float x) {
    float y = x * 0.25;
    float r = 1.0 / (1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0))));
    r *= r;
    return r * r;
}

void main() {
    vec2 uv = vec2(0.0);
#if MAIN_TEX || NORMAL_MAP || EMISSION_MAP
    uv = vUv;
#endif
#if MAIN_TEX
    vec4 albedo = texture(_MainTex, uv);
    albedo = vec4(Decode(albedo.rgb), albedo.a) * _Color;
#else
    vec4 albedo = _Color;
#endif
    vec3 light = _AmbientColor.rgb;
#if SMOOTH_NORMALS || NORMAL_MAP
    vec3 n = normalize(vNormal);
#else
    vec3 n = vNormal;
#endif
#if TWO_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    vec3 geometric = n;
#if NORMAL_MAP
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(_BumpMap, uv).xyz * 2.0 - 1.0;
    n = normalize(t * m.x + b * m.y + n * m.z);
#endif
    vec3 v = vec3(0.0, 0.0, 1.0);
    float gloss = 0.0;
#if SPECULAR
    v = normalize(uCameraPosition - vWorldPosition);
    gloss = _Specular;
#endif
#if LIGHT_COUNT > 0
#define POINTS (LIGHT_COUNT - SPOT_COUNT)
    for (int i = 0; i < POINTS - POINT_SHADOWS; ++i) light += Shade(i, n, v, gloss, false);
#if POINT_SHADOWS > 0
    light += Shade(POINTS - POINT_SHADOWS, n, v, gloss, false) *
             PointShadow(uPointShadow0, 0, POINTS - POINT_SHADOWS, geometric);
#endif
#if POINT_SHADOWS > 1
    light += Shade(POINTS - 1, n, v, gloss, false) *
             PointShadow(uPointShadow1, 1, POINTS - 1, geometric);
#endif
    for (int i = POINTS; i < LIGHT_COUNT - SPOT_SHADOWS; ++i) light += Shade(i, n, v, gloss, true);
#if SPOT_SHADOWS > 0
    light += Shade(LIGHT_COUNT - SPOT_SHADOWS, n, v, gloss, true) *
             SpotShadow(uSpotShadow0, 0, LIGHT_COUNT - SPOT_SHADOWS, geometric);
#endif
#if SPOT_SHADOWS > 1
    light += Shade(LIGHT_COUNT - 1, n, v, gloss, true) *
             SpotShadow(uSpotShadow1, 1, LIGHT_COUNT - 1, geometric);
#endif
#endif
#if EMISSION_MAP
    vec3 rgb = albedo.rgb * light + _EmissionColor.rgb * Decode(texture(_EmissionMap, uv).rgb);
#else
    vec3 rgb = albedo.rgb * light + _EmissionColor.rgb;
#endif
#if DISTANCE_FOG
    float distance = length(uCameraPosition - vWorldPosition);
    float keep = ExpNegative(_DistanceFogDensity * max(distance - _DistanceFogStart, 0.0));
    rgb = mix(_DistanceFogColor.rgb, rgb, keep);
#endif
    fragColor = vec4(Display(rgb) * _brightness, albedo.a);
}
