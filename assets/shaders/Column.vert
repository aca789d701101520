#version 300 es
// A hexagon column of the hall's field. The impact wave writes _Scale per column (0 under the
// wave, 1 once it is far) and the field gives every column its own phase in _Offset: far from
// the wave a column's top breathes up and down by _Rise at _Breath radians a second from its
// phase; under the wave it stands still, sunk by _Sink, and glows with _GlowColor, pulsing at
// the same pace. The top vertices (above the mesh's middle) move; the bottom stays on the floor
// (a mesh of the column's top only moves whole).
// The field's columns share one material and go out in one instanced draw: then the pose and
// the two per-column values come as instance data.
//
// The columns cover most of the picture, so their light and fog are worked out here, per
// vertex, and the pixel only reads the texture and adds: a software rasteriser pays for every
// operation per pixel, and a column's faces are small beside the lights' reach. Each column also
// gets its own shade from its phase, and its top darkens towards the rim, so that neighbouring
// columns of one height still read as separate hexagons.
// INSTANCE_FLOATS: _Offset _Scale
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

#ifndef INSTANCED
#define INSTANCED 0
#endif
#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef SPOT_COUNT
#define SPOT_COUNT 0
#endif
#ifndef DISTANCE_FOG
#define DISTANCE_FOG 0
#endif
#if INSTANCED
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aInstance;  // _Offset, _Scale
#define MODEL aModel
#define OFFSET aInstance.x
#define SCALE aInstance.y
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform float _Offset;
uniform float _Scale;
#define MODEL uModel
#define OFFSET _Offset
#define SCALE _Scale
#endif
uniform mat4 uViewProjection;
uniform float _Rise;
uniform float _Sink;
uniform float _Breath;
uniform float _RimShade;  // what is left of the light at a top's rim (1: no darkening)
uniform float _Time;
uniform vec4 _GlowColor;
uniform vec4 _AmbientColor;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _brightness;
uniform vec4 _MainTex_ST;  // texture scale (xy) and offset (zw)
#if DISTANCE_FOG
uniform vec3 uCameraPosition;
uniform float _DistanceFogStart;
uniform float _DistanceFogDensity;
uniform vec4 _DistanceFogColor;
#endif

// The pixel's colour is its texel times vScale plus vAdd: the colour, the light, the glow, the
// fog and the brightness setting are all folded into these two here.
out vec2 vUv;
out vec3 vScale;
out vec3 vAdd;

#if LIGHT_COUNT > 0
uniform vec4 uLightPosition[LIGHT_COUNT];   // xyz position, w 1 / range squared
uniform vec4 uLightColor[LIGHT_COUNT];      // rgb colour times intensity, w cone bias
uniform vec4 uLightDirection[LIGHT_COUNT];  // xyz spot direction, w cone scale

vec3 Shade(int i, vec3 p, vec3 n, bool spot) {
    vec3 toLight = uLightPosition[i].xyz - p;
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
    // The phase as an angle: _Offset runs to 10000, so wrap before the sine.
    float phase = mod(OFFSET, 6.2831853);
    float beat = phase + _Time * _Breath;
    float scale = clamp(SCALE, 0.0, 1.0);
    float shift = mix(-_Sink, _Rise * sin(beat), scale);
    vec4 world = MODEL * vec4(aPosition, 1.0);
#if INSTANCED
    mat3 normalMatrix = transpose(inverse(mat3(aModel)));
#else
    mat3 normalMatrix = uNormalMatrix;
#endif
    bool top = aPosition.y > 0.0;
    if (top) world.y += shift;
    vec3 n = normalize(normalMatrix * aNormal);

    // The lights' colours come linear, the authored ones as on screen: the light is summed in
    // linear terms, as Lit does, and then encoded for the screen (a power curve, which turns a
    // product into a product, so that the texel and _Color can stay as they are).
    vec3 light = _AmbientColor.rgb * _AmbientColor.rgb;
#if LIGHT_COUNT > 0
    for (int i = 0; i < LIGHT_COUNT - SPOT_COUNT; ++i) light += Shade(i, world.xyz, n, false);
    for (int i = LIGHT_COUNT - SPOT_COUNT; i < LIGHT_COUNT; ++i)
        light += Shade(i, world.xyz, n, true);
#endif
    // The phase is random per column, so a multiple of it wrapped to 0..1 is too.
    float own = 0.8 + 0.4 * fract(phase * 7.31);
    // 0 at a top's centre, 1 on its rim (the mesh's radius is 0.5).
    float rim = top && aNormal.y > 0.5 ? length(aPosition.xz) * 2.0 : 0.0;
    float shade = own * mix(1.0, _RimShade, rim);
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 glow = _GlowColor.rgb * (1.0 - scale) * (0.75 + 0.25 * cos(beat)) * shade;
    vScale = _Color.rgb * pow(light * shade * shade, vec3(1.0 / 2.2));
    vAdd = glow + _EmissionColor.rgb;
#if DISTANCE_FOG
    // exp(-x) as the fourth power of a cubic, as Lit's fog does; mix(fog, colour, keep).
    float beyond = max(length(uCameraPosition - world.xyz) - _DistanceFogStart, 0.0);
    float x = _DistanceFogDensity * beyond;
    float y = x * 0.25;
    float r = 1.0 / (1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0))));
    r *= r;
    float keep = r * r;
    vScale *= keep;
    vAdd = mix(_DistanceFogColor.rgb, vAdd, keep);
#endif
    vScale *= _brightness;
    vAdd *= _brightness;
    gl_Position = uViewProjection * world;
}
