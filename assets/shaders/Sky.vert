#version 300 es
// The sky: a sphere around the camera, drawn at the far plane (depth 1) behind everything.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;

out vec2 vUv;

void main() {
    vUv = aUv;
    vec4 clip = uViewProjection * (uModel * vec4(aPosition, 1.0));
    gl_Position = clip.xyww;
}
