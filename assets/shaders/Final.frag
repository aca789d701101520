#version 300 es
// The last full-screen pass over the finished 8-bit image: anti-aliasing (FXAA: blur along an
// edge found from the luma of the neighbours, only where the contrast is high), then a vignette
// and film grain. At _AntiAliasing 0, _Vignette 0 and _Grain 0 it copies the image: the pixel's
// own texel is fetched, not filtered (filtering at a texel's centre is not exact everywhere).
// SCALED_SOURCE 1: the image is smaller than the screen (a render scale below 1) and is filtered
// up to it (the backend leaves FXAA out then; were it on, it would compare the neighbours of the
// texel under the pixel).
// ANTI_ALIASING, VIGNETTE, GRAIN 0 leave that effect out: the backend builds the variant the
// strengths ask for, since a software rasteriser runs both sides of a branch (FXAA alone costs
// it three plain copies).
precision highp float;  // not medium: Mesa's software rasteriser emulates 16-bit floats slowly

#ifndef SCALED_SOURCE
#define SCALED_SOURCE 0
#endif
#ifndef ANTI_ALIASING
#define ANTI_ALIASING 1
#endif
#ifndef VIGNETTE
#define VIGNETTE 1
#endif
#ifndef GRAIN
#define GRAIN 1
#endif

uniform sampler2D _MainTex;
uniform float _Vignette;  // 0 none .. 1 black corners
uniform float _Grain;     // 0 none .. 1 strong
uniform vec2 uTexelSize;  // 1 / image size
uniform float uFrame;     // moves the grain every frame
#if SCALED_SOURCE
uniform vec2 uSourceScale;  // the image's size over the screen's
#endif

in vec2 vUv;
out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// The image's texel under this pixel, and the image's colour here.
ivec2 Texel() {
#if SCALED_SOURCE
    return ivec2(gl_FragCoord.xy * uSourceScale);
#else
    return ivec2(gl_FragCoord.xy);
#endif
}

vec3 Centre(vec2 uv) {
#if SCALED_SOURCE
    return texture(_MainTex, uv).rgb;
#else
    return texelFetch(_MainTex, Texel(), 0).rgb;
#endif
}

vec3 Fxaa(vec2 uv) {
    // The pixel and its diagonal neighbours sit on texel centres: fetched, not filtered (the
    // same values at a third of the software rasteriser's cost).
    ivec2 at = Texel();
    ivec2 last = textureSize(_MainTex, 0) - 1;
    vec3 m = Centre(uv);
    vec3 nw = texelFetch(_MainTex, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb;
    vec3 ne = texelFetch(_MainTex, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb;
    vec3 sw = texelFetch(_MainTex, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb;
    vec3 se = texelFetch(_MainTex, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb;
    float lm = Luma(m), lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.0312, hi * 0.125)) return m;
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, -8.0, 8.0) * uTexelSize;
    vec3 a = 0.5 * (texture(_MainTex, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                            texture(_MainTex, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(_MainTex, uv - dir * 0.5).rgb +
                                       texture(_MainTex, uv + dir * 0.5).rgb);
    float lb = Luma(b);
    return lb < lo || lb > hi ? a : b;
}

void main() {
#if ANTI_ALIASING
    vec3 rgb = Fxaa(vUv);
#else
    vec3 rgb = Centre(vUv);
#endif
#if VIGNETTE
    {
        float d = length(vUv - 0.5) * 1.4142;  // 0 at the centre, 1 in the corners
        rgb *= 1.0 - _Vignette * smoothstep(0.25, 1.1, d);
    }
#endif
#if GRAIN
    {
        // A hash of the pixel and the frame by fractions alone: sin would cost a call into the C
        // library per pixel on the software rasteriser.
        vec3 p = fract(vec3(gl_FragCoord.xyx + uFrame * vec3(37.0, 17.0, 37.0)) * 0.1031);
        p += dot(p, p.yzx + 33.33);
        float n = fract((p.x + p.y) * p.z);
        // Stronger in the dark, as film shows it.
        rgb += (n - 0.5) * _Grain * 0.12 * (1.0 - 0.6 * Luma(rgb));
    }
#endif
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
