#version 300 es
// Colour times texture, lit by ambient light and up to eight point or spot lights whose reach
// fades smoothly to nothing at their range; emission is added unlit. The player's brightness
// setting (_brightness, global) scales the final colour.
precision highp float;

const int MaxLights = 8;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec4 _AmbientColor;
uniform float _brightness;

uniform int uLightCount;
uniform vec4 uLightPosition[MaxLights];   // xyz position, w range
uniform vec4 uLightColor[MaxLights];      // rgb colour times intensity
uniform vec4 uLightDirection[MaxLights];  // xyz spot direction, w cosine of the cone's half angle (-2: point)

in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;

void main() {
    vec4 albedo = texture(_MainTex, vUv) * _Color;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = _AmbientColor.rgb;
    for (int i = 0; i < MaxLights; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 1e-4);
        float ratio = distance / max(uLightPosition[i].w, 1e-4);
        float fade = clamp(1.0 - ratio * ratio, 0.0, 1.0);
        fade *= fade;
        float cosOuter = uLightDirection[i].w;
        if (cosOuter > -1.5) {
            float cosAngle = dot(-l, uLightDirection[i].xyz);
            float cosInner = mix(cosOuter, 1.0, 0.25);
            fade *= smoothstep(cosOuter, cosInner, cosAngle);
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fade;
    }
    vec3 rgb = albedo.rgb * light + _EmissionColor.rgb;
    fragColor = vec4(rgb * _brightness, albedo.a);
}
