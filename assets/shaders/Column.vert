#version 300 es
// A hexagon column of the hall's field. The impact wave writes _Scale per column (0 under the
// wave, 1 once it is far) and the field gives every column its own phase in _Offset: far from
// the wave a column's top stands up to _Rise above or below its authored height by its phase;
// under the wave it sinks by _Sink and glows with _GlowColor, pulsing with the phase. The top
// vertices (above the mesh's middle) move; the bottom stays on the floor. Everything here is per
// column, so it is worked out per vertex and passed on flat. The field's columns share one
// material and go out in one instanced draw: then the pose and the two per-column values come
// as instance data.
// INSTANCE_FLOATS: _Offset _Scale
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

#ifndef INSTANCED
#define INSTANCED 0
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
uniform vec4 _GlowColor;
uniform vec4 _MainTex_ST;  // texture scale (xy) and offset (zw)

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
flat out vec3 vGlow;

#ifndef SMOOTH_NORMALS
#define SMOOTH_NORMALS 1
#endif

void main() {
    // The phase as an angle: _Offset runs to 10000, so wrap before the sine.
    float phase = mod(OFFSET, 6.2831853);
    float scale = clamp(SCALE, 0.0, 1.0);
    float shift = mix(-_Sink, _Rise * sin(phase), scale);
    vec4 world = MODEL * vec4(aPosition, 1.0);
#if INSTANCED
    mat3 normalMatrix = transpose(inverse(mat3(aModel)));
#else
    mat3 normalMatrix = uNormalMatrix;
#endif
    if (aPosition.y > 0.0) world.y += shift;
    vWorldPosition = world.xyz;
#if SMOOTH_NORMALS
    vNormal = normalMatrix * aNormal;
#else
    vNormal = normalize(normalMatrix * aNormal);
#endif
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vGlow = _GlowColor.rgb * (1.0 - scale) * (0.75 + 0.25 * cos(phase));
    gl_Position = uViewProjection * world;
}
