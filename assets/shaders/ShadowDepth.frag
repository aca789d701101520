#version 300 es
// The depth is all a shadow map keeps.
precision highp float;
out vec4 fragColor;

void main() { fragColor = vec4(1.0); }
