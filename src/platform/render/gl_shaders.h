/*
 * Holds the GLSL text for meshes, a depth-only pass, the sky, and sprites with lines. The vertex
 * shaders that read attributes agree on their slots: 0 position, 2 colour, 3 texture coordinates,
 * 4 the instance's model matrix. The mesh fragment source has no #version line, so whoever
 * compiles it must put one in front, followed by the feature defines. Mesh and sky shaders compute
 * in linear light and encode with a square root at the end, while the sprite shader writes its
 * colours as they come.
 */
#pragma once
// GLSL 3.30 sources of the GL backend (internal). Lighting is done in linear light with a gamma of
// 2 (square to decode, square root to encode: far cheaper than pow() for software GL), so authored
// colours round-trip on unlit surfaces.

namespace pavouk::glsl {

// A matrix attribute takes one slot per column, so aModel fills 4 to 7 and aNormalMatrix 8 to 10;
// a new attribute has to start at 11. Colours are squared before interpolation so that blending
// across a triangle happens in linear light: a vertex value of 0.5 becomes 0.25, and the fragment
// shader's square root brings it back to 0.5 on an unlit white material. Alpha is not squared.
// vNormal may leave here at any length, and the lit path normalises it per fragment.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
// Per instance: meshes of one mesh and material are drawn in one call.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = vec4(aColor.rgb * aColor.rgb, aColor.a);  // linear, per vertex
    vUv = aUv * uTiling;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProjection * world;
}
)";

// The mesh fragment shader's body, compiled once per combination of the features below (defined
// before it): software GL runs both sides of every branch, so a feature a material does not use must
// not be in its program at all.
//   TEXTURED  the material's texture      DETAIL   the world-space grain
//   LIT       sun and ambient light       SHADOWS  the sun's shadow map (with LIT)
//   FOG       distance fog
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uColor;          // linear rgb, alpha
uniform vec3 uEmissive;       // linear
uniform bool uAdditive;
uniform sampler2D uTexture;
uniform sampler2D uDetailMap; // tiling grain, sampled in world units
uniform float uDetail;
uniform vec3 uSunDirection;   // toward the sun
uniform vec3 uSunLight;       // linear colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowFade;    // distance from the camera where shadows have faded out

#if defined(LIT) && defined(SHADOWS)
float sunVisibility(vec3 n, float distanceToCamera) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, uSunDirection), 0.0, 1.0);
    float bias = uShadowTexel * (0.6 + 2.5 * slope);
    // Two comparison lookups half a texel either way along a diagonal: the map's linear filter blends
    // four texels' results in each, so an edge stays soft and a shadow one texel thin (a ladder's rail)
    // stays steady, at half the cost of four lookups. One lookup alone made thin shadows flicker.
    vec2 o = vec2(0.5, -0.5) * uShadowTexel;
    float lit = 0.5 * (texture(uShadowMap, vec3(p.xy + o, p.z - bias)) +
                       texture(uShadowMap, vec3(p.xy - o, p.z - bias)));
    float fade = clamp((distanceToCamera - uShadowFade * 0.8) / (uShadowFade * 0.2), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}
#endif
void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    base *= vec4(t.rgb * t.rgb, t.a);
#endif
    vec3 albedo = base.rgb;
#ifdef DETAIL
    // Projected along the surface's main axis: walls get it as well as floors.
    vec3 an = abs(vNormal);
    vec2 uv = an.y > 0.6 ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    float g = texture(uDetailMap, uv * 0.19).r;  // both scales of the grain (0.19 and 0.76) in one
    albedo *= 1.0 + uDetail * (g - 0.5) * 2.2;
#endif
    float d = distance(vWorld, uCameraPosition);
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDirection), 0.0);
#ifdef SHADOWS
    float visible = ndl > 0.0 ? sunVisibility(n, d) : 1.0;
    float lit = 1.0 - uShadowStrength * (1.0 - visible);
#else
    float lit = 1.0;
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + uSunLight * ndl * lit);
#else
    vec3 color = albedo;
#endif
    color += uEmissive;
#ifdef FOG
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color = uAdditive ? color * (1.0 - f) : mix(color, uFogColor, f);
#endif
    fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
}
)";

// Uses the same slots for position and model matrix as kMeshVertex, so the same vertex and
// instance layout serves both. The matrices are combined before they meet the vertex, whereas
// kMeshVertex goes through world space, so the two depths can differ in their last bits.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written by the fixed pipeline, so there is nothing to output. The empty source is still
// needed because GlProgram::build always compiles both stages.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs a draw of three vertices and no attributes. Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), one triangle that covers the whole screen without a diagonal seam. With z equal to w the
// depth is exactly 1, so the depth test must accept equality, or the sky fails against a buffer
// cleared to 1.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";

// The view ray comes from unprojecting the pixel on the far plane and subtracting the camera.
// Above the horizon the square root makes the gradient rise quickly: a height of 0.25 is already
// halfway to the zenith colour. Below it the horizon colour darkens to 75 percent straight down.
// Repeated squaring gives power 512 for the sun's disc, about half strength 3 degrees off centre,
// and power 24 for a wide glow, about half at 14 degrees. Clamping the dot product at 0 matters
// because even powers would otherwise paint a second sun opposite the first.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDirection;
uniform vec3 uSunLight;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : uHorizon * (1.0 - min(-h, 1.0) * 0.25);
    float s = max(dot(dir, uSunDirection), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s24 = s16 * s8;
    float s512 = s16 * s16;
    s512 *= s512;
    s512 *= s512;
    s512 *= s512;
    s512 *= s512;
    c += uSunLight * (s512 * 6.0 + s24 * 0.18);
    fragColor = vec4(sqrt(c), 1.0);
}
)";

// Billboards (particles, blob shadows) and debug lines share one simple shader.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Blends fog in encoded colour, so uFogColor here must be the encoded form of the linear value the
// mesh shader takes. A round sprite keeps full alpha up to r = 0.15, has half at 0.575 and none
// from 1 on, which leaves the quad's corners empty. With a fog range of 20 to 100, a distance of
// 60 gives f = 0.5. Additive sprites lose alpha instead of turning toward the fog colour, since
// adding that colour would brighten the fog; this relies on a blend that scales the source by
// alpha.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
uniform bool uRound;     // soft round sprite; off: a plain line colour
uniform bool uAdditive;
uniform bool uFog;
uniform vec3 uFogColor;  // gamma-encoded, as the output
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
void main() {
    vec4 c = vColor;
    if (uRound) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.15, 1.0, r);
    }
    if (uFog) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        if (uAdditive) c.a *= 1.0 - f;
        else c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
}
)";

}  // namespace pavouk::glsl
