#version 300 es
precision highp float;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 uSpriteColor;
uniform float _brightness;

in vec2 vUv;
out vec4 fragColor;

void main() {
    vec4 c = texture(_MainTex, vUv) * _Color * uSpriteColor;
    fragColor = vec4(c.rgb * _brightness, c.a);
}
