#version 300 es
// Modes: 0 a shape in a flat colour, 1 text (coverage in the red channel), 2 a shape filled
// with an image. Shapes are rounded rectangles, or rings with an outline width.
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec3 vParams;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (vParams.z > 0.5 && vParams.z < 1.5) {
        color.a *= texture(uTexture, vUv).r;
    } else {
        if (vParams.z > 1.5) color *= texture(uTexture, vUv);
        float radius = min(vParams.x, min(vShape.z, vShape.w));
        vec2 q = abs(vShape.xy) - vShape.zw + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float coverage = clamp(0.5 - d, 0.0, 1.0);
        if (vParams.y > 0.0) coverage *= clamp(0.5 + d + vParams.y, 0.0, 1.0);
        color.a *= coverage;
    }
    fragColor = color;
}
