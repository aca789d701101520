#version 300 es
// The lit material: world-space position, normal (and tangent frame for normal maps) for
// per-pixel lighting.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;  // texture scale (xy) and offset (zw)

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
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
#if SMOOTH_NORMALS || NORMAL_MAP
    vNormal = uNormalMatrix * aNormal;
#else
    // One normal per triangle: normalised here, it reaches every pixel as it is.
    vNormal = normalize(uNormalMatrix * aNormal);
#endif
#if NORMAL_MAP
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
#endif
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uViewProjection * world;
}
