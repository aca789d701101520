#version 300 es
// A rat: the lit material (lit by Lit.frag) with the body swaying and the tail lashing, each rat
// at its own phase (_Offset, given per rat) on the game's clock (_Time). The rat model's nose
// points along +z and its tail runs back from z -0.11 to -0.30. The swarm's rats share one
// material and go out in one instanced draw: then the pose and the phase come as instance data.
// INSTANCE_FLOATS: _Offset
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;

#ifndef INSTANCED
#define INSTANCED 0
#endif
#if INSTANCED
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aInstance;  // _Offset
#define MODEL aModel
#define PHASE aInstance.x
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform float _Offset;
#define MODEL uModel
#define PHASE _Offset
#endif
uniform mat4 uViewProjection;
uniform vec4 _MainTex_ST;  // texture scale (xy) and offset (zw)
uniform float _Time;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;

#ifndef SMOOTH_NORMALS
#define SMOOTH_NORMALS 1
#endif
#ifndef NORMAL_MAP
#define NORMAL_MAP 0
#endif
#if NORMAL_MAP
out vec4 vTangent;  // xyz world tangent, w handedness
#endif

void main() {
    // The phase runs to 500 per rat: wrap it before the sine.
    float phase = mod(PHASE, 6.2831853);
    vec3 p = aPosition;
    // Behind the shoulders the body bends a little; the tail swings more the farther out it is.
    float back = clamp(-(p.z - 0.05) / 0.35, 0.0, 1.0);
    float tail = clamp(-(p.z + 0.11) / 0.19, 0.0, 1.0);
    float wave = sin(_Time * 9.0 + phase - p.z * 18.0);
    p.x += wave * (0.012 * back + 0.045 * tail * tail);
    p.y += 0.004 * sin(_Time * 18.0 + phase) * (1.0 - tail);  // the scurrying bob
    vec4 world = MODEL * vec4(p, 1.0);
#if INSTANCED
    mat3 normalMatrix = transpose(inverse(mat3(aModel)));
#else
    mat3 normalMatrix = uNormalMatrix;
#endif
    vWorldPosition = world.xyz;
#if SMOOTH_NORMALS || NORMAL_MAP
    vNormal = normalMatrix * aNormal;
#else
    vNormal = normalize(normalMatrix * aNormal);
#endif
#if NORMAL_MAP
    vTangent = vec4(mat3(MODEL) * aTangent.xyz, aTangent.w);
#endif
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uViewProjection * world;
}
