#version 300 es
// The dawn sky. _MainTex is the sky at full dawn, its upper half running from the zenith (top)
// down to the glow on the horizon (middle), in display colours. _Progress (the skybox animator's:
// about -0.2 at night to 0.75 at full dawn) brings the dawn on: at night the glow sits below the
// horizon and the sky is dark and blue; it rises and brightens as the value grows.
//
// Alpha tells the fog pass how much of the sky its fog hides: all of it at the horizon, less than
// a fifth from a third of the way up, so the fog thins upwards and the sky's turn shows.
precision highp float;

uniform sampler2D _MainTex;
uniform float _Progress;
uniform float _brightness;

in vec2 vUv;
out vec4 fragColor;

void main() {
    float dawn = clamp((_Progress + 0.2) / 0.95, 0.0, 1.0);
    float height = clamp(vUv.y * 2.0 - 1.0, 0.0, 1.0);  // 0 horizon .. 1 zenith
    // The glow rises from a fifth of the sky's height below the horizon.
    float v = 0.5 + 0.5 * clamp(height + (1.0 - dawn) * 0.2, 0.0, 0.998);
    vec3 sky = texture(_MainTex, vec2(vUv.x, v)).rgb;
    vec3 night = vec3(0.3, 0.36, 0.62) * (0.2 + 0.8 * dawn);
    vec3 rgb = sky * mix(night, vec3(1.0), dawn * dawn);
    fragColor = vec4(rgb * _brightness, 1.0 - 0.85 * smoothstep(0.0, 0.3, height));
}
