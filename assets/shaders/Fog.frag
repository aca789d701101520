#version 300 es
// Distance fog over the camera's image: mixes towards _FogColor by exp(-density * distance),
// the distance taken from the depth texture. Nothing drawn (the far plane) is fully fogged; a sky
// drawn there keeps 1 - its alpha of its own colour (alpha 1 everywhere else).
precision highp float;

uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _FogColor;
uniform float _FogDensity;
uniform vec2 uNearFar;

in vec2 vUv;
out vec4 fragColor;

void main() {
    vec4 scene = texture(_MainTex, vUv);
    float depth = texture(_CameraDepthTexture, vUv).r;
    float n = uNearFar.x, f = uNearFar.y;
    float ndc = depth * 2.0 - 1.0;
    float distance = 2.0 * n * f / (f + n - ndc * (f - n));
    float keep = depth >= 1.0 ? 1.0 - scene.a : exp(-_FogDensity * distance);
    fragColor = vec4(mix(_FogColor.rgb, scene.rgb, keep), 1.0);
}
