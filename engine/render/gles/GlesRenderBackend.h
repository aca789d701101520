#pragma once
// Draws the frame with OpenGL ES 3.0: every camera in depth order, the renderers it sees, lit by
// the frame's lights. Shaders are assets: assets/shaders/<Name>.vert and .frag, named by the
// material ("Lit" by default; sprites without a material use "Sprite"). A shader's uniforms
// whose names start with '_' are material properties; each draw takes their values from the
// renderer's property block, else its material, else the global shader values, else a default
// (_Color white, _brightness 1, _MainTex_ST (1, 1, 0, 0), _AmbientColor dim grey, textures
// white, anything else 0). A shader with no .vert of its own is drawn with FullScreen.vert (the
// full-screen passes of cameras).
//
// Shaders are built in variants, each on first use and kept, by defines put after the version
// line for the words their sources mention: LIGHT_COUNT (0 to 8 lights reach the draw) and
// SPOT_COUNT (how many of them are spots, which come after the point lights), so that light loops
// have constant bounds and read every light at a constant index (software rasterisers run an
// index that varies far slower); POINT_SHADOWS and SPOT_SHADOWS (0 to 2: how many of the last
// point lights and the last spots have a shadow map); MAIN_TEX, NORMAL_MAP, EMISSION_MAP (0 when
// _MainTex, _BumpMap, _EmissionMap is unset or failed to load); SPECULAR (0 when _Specular is 0);
// DISTANCE_FOG (1 when the global _DistanceFogDensity is above 0); TWO_SIDED (1 for sprites,
// drawn without back-face culling; opaque meshes are culled, so they never see a back face);
// SMOOTH_NORMALS (0 for meshes whose triangles each have one normal, which the vertex stage may
// normalise once for all their pixels). A shader that mentions LINEAR_LIGHTING lights in linear
// space: its _MainTex and _EmissionMap are sampled as sRGB textures, and its colour properties
// (_Color, _EmissionColor, _AmbientColor, _DistanceFogColor) and the light colours are decoded
// from sRGB before they reach it. On a software rasteriser a shader that mentions DECODE_SRGB
// gets it defined 1 and its sRGB textures stored as they are: it decodes the filtered colour
// itself, once per pixel, where the rasteriser would decode every texel it filters at several
// times the cost (filtering sRGB values instead of linear ones shows only at sharp edges).
//
// Lights are uniform arrays (of LIGHT_COUNT, or of 8 with the count in uLightCount for a shader
// without variants): uLightPosition (xyz position, w 1 / range squared), uLightColor (rgb colour
// times intensity, w the cone's bias) and uLightDirection (xyz the spot's direction, w the cone's
// scale; 0 for a point light), where clamp(cosAngle * scale + bias, 0, 1) runs from the cone's
// edge to a quarter of the way to its axis.
//
// Shadows: each light marked to cast them has a depth map, 512 x 512 for a spot, a 256 x 256
// cube for a point light (the first four of each kind in the frame), drawn from every mesh in the
// light's reach except those around the light itself (its lamp), and drawn again only when the
// light or one of those meshes moved, turned, changed mesh or came or went.
//
// The final pass: while a RenderSettings is active the cameras draw into an image that one last
// full-screen pass (Final.frag) puts on the screen with anti-aliasing (FXAA), a vignette and film
// grain, built in the variant of the effects that are on (ANTI_ALIASING, VIGNETTE, GRAIN); with
// none on it copies the image unchanged. At a render
// scale below 1 the cameras draw into a smaller image and the final pass always runs, scaling it
// up to the screen (bilinear), with the RenderSettings' vignette and grain if one is active (no
// FXAA: the scaling softens the edges, and FXAA would cost as much as at scale 1).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureLoader.h"

namespace Engine {

class Material;
struct MeshData;
class Renderer;
class ShaderValues;

class GlesRenderBackend : public RenderBackend {
public:
    // Needs the GLES 3.0 context current on the calling (main) thread for its whole life.
    // `targetSize` reports the drawable size in pixels. Null with `outError` when the built-in
    // shaders cannot be built.
    static std::unique_ptr<GlesRenderBackend> Create(std::function<glm::ivec2()> targetSize,
                                                     std::string& outError);
    ~GlesRenderBackend() override;

    glm::ivec2 TargetSize() const override { return _targetSize(); }
    void Draw(const RenderFrame& frame) override;
    // Starts decoding the renderer's textures on the loader's threads.
    void Prepare(const Renderer& renderer) override;
    // Reads the image just drawn (call before the window's buffers are swapped).
    std::string Screenshot(const std::string& path) override;
    // Mesh and sprite draw calls of the last frame (an instanced draw counts once).
    std::size_t LastFrameDraws() const { return _draws; }
    // How many shadow maps were drawn since the backend was made (the cache's work).
    int ShadowMapsDrawn() const { return _shadowMapsDrawn; }

private:
    struct Uniform;
    struct Program;
    struct ShaderEntry;
    struct GpuMesh;
    struct LightSlot {
        glm::vec4 position, color, direction;
        int shadow = -1;  // index in _shadows, -1 none
    };
    struct ShadowMap;

    explicit GlesRenderBackend(std::function<glm::ivec2()> targetSize);
    // The shader's sources, read on first use; null (logged once) when they cannot be read.
    ShaderEntry* FindShader(const std::string& name, std::string* outError = nullptr);
    struct Variant {
        int lights = 0, spots = 0, pointShadows = 0, spotShadows = 0;
        bool textured = true, twoSided = true, smooth = true;
        bool normalMap = false, emissionMap = false, specular = false, fog = false;
        bool instanced = false;  // one draw for many renderers, their poses as instance data
        bool scaled = false;     // SCALED_SOURCE: a full-screen pass reads a smaller image
        // ANTI_ALIASING, VIGNETTE, GRAIN: the final pass's effects that are on.
        bool antiAliasing = false, vignette = false, grain = false;
        uint64_t Key() const {
            uint64_t k = uint64_t(lights);
            for (int v : {spots, pointShadows, spotShadows}) k = k * 16 + uint64_t(v);
            for (bool b : {textured, twoSided, smooth, normalMap, emissionMap, specular, fog,
                           instanced, scaled, antiAliasing, vignette, grain})
                k = k * 2 + (b ? 1 : 0);
            return k;
        }
    };
    std::unique_ptr<Program> Build(const ShaderEntry& shader, const Variant& variant,
                                   std::string& outError);
    // The program of `name` for the variant (reduced to what the shader tells apart); Lit's when
    // `name` cannot be built (logged once), null when neither can.
    Program* FindProgram(const std::string& name, const Variant& variant);
    // Fills _lightScratch with the lights that reach the renderer in the order the variants
    // expect (points without shadows, points with, spots without, spots with) and sets the
    // variant's light, spot and shadow counts.
    void CollectLights(const RenderFrame& frame, const Renderer& renderer, Variant& variant);
    void CollectLights(const RenderFrame& frame, const Bounds& bounds, Variant& variant);
    void UploadLights(const Program& program);
    const GpuMesh* FindMesh(const std::shared_ptr<const MeshData>& mesh);
    // `srgb`: the texture holds sRGB colours that sampling turns linear; with `raw` too they are
    // stored as they are, for a shader that decodes them (DECODE_SRGB).
    unsigned FindTexture(const std::string& path, bool srgb = false, bool raw = false);
    // Makes the GL texture of `path` in `_textures[slot]` from its prepared images (0 when they
    // failed, logged).
    unsigned Upload(const std::string& path, int slot, const TextureImages& images);
    // Gives the frame's shadow-casting lights their maps and redraws the maps that are stale.
    void PrepareShadows(const RenderFrame& frame);
    void DrawShadowMap(const RenderFrame& frame, ShadowMap& map);
    Program* ShadowProgram();
    // The final pass: whether it runs this frame (a RenderSettings is active), its target.
    bool FinalPassWanted() const;
    void EnsureFinalTarget(glm::ivec2 size);
    // `effects`: the RenderSettings' (else a plain scaling copy); `source`: the cameras' size.
    void DrawFinalPass(const RenderFrame& frame, glm::ivec2 source, bool effects);
    std::size_t _draws = 0;
    // With `instances`, draws them all in one instanced call; `renderer` is the first of them.
    void DrawRenderer(const RenderFrame& frame, const RenderView& view, Renderer& renderer,
                      const std::vector<Renderer*>* instances = nullptr);
    // Whether the renderer can join others of its mesh and material in one instanced draw: its
    // shader takes instance data, and its own values (if any) are all instance data.
    bool Instanceable(Renderer& renderer);
    // A texture the backend made itself (the camera image of a full-screen pass), by property id.
    struct BoundTexture {
        int property;
        unsigned texture;
    };
    void ApplyProperties(Program& program, const ShaderValues* block, const ShaderValues& material,
                         const std::string* spriteTexture, const BoundTexture* own = nullptr,
                         int ownCount = 0);
    void EnsurePassTarget(glm::ivec2 size);
    void DrawPostPass(const RenderView& view, unsigned output);

    std::function<glm::ivec2()> _targetSize;
    std::map<std::string, std::unique_ptr<ShaderEntry>> _shaders;  // null entry: unreadable
    std::map<const MeshData*, std::unique_ptr<GpuMesh>> _meshes;
    // By path, linear [0], sRGB [1] and sRGB stored raw [2]; 0: failed to load, drawn white.
    std::map<std::string, unsigned> _textures[3];
    TextureLoader _textureLoader;  // by path and _textures slot
    float _maxAnisotropy = 0.0f;   // 0: the driver offers no anisotropic filtering
    // Mesa's llvmpipe, softpipe or SwiftShader: pixels are paid for on the CPU (see MipmapFilter
    // and DECODE_SRGB).
    bool _software = false;
    // A software rasteriser pays for each texel it reads, and trilinear filtering reads two
    // mipmaps: there a sample reads the nearest mipmap only (bilinear). GPUs keep trilinear.
    int MipmapFilter() const;
    unsigned _white = 0;
    unsigned _clampSampler = 0;  // sprites: no bleeding of the opposite edge under filtering
    // The image a camera with a full-screen pass draws into.
    unsigned _passFramebuffer = 0, _passColor = 0, _passDepth = 0;
    glm::ivec2 _passSize{0, 0};
    // The image the cameras draw into when the final pass runs.
    unsigned _finalFramebuffer = 0, _finalColor = 0, _finalDepth = 0;
    glm::ivec2 _finalSize{0, 0};
    std::vector<std::unique_ptr<ShadowMap>> _shadows;  // spots' then points' maps
    unsigned _frameNumber = 0;
    int _shadowMapsDrawn = 0;
    unsigned _emptyVao = 0;
    glm::mat4 _viewProjection{1.0f};
    glm::vec3 _cameraPosition{0.0f};
    // Reused every frame.
    std::vector<LightSlot> _lightScratch;
    std::vector<glm::vec4> _lightPacked;
    std::vector<std::pair<float, Renderer*>> _sprites;
    std::vector<std::pair<float, std::size_t>> _opaque;  // squared distance, renderer index
    // The frame's instanced draws: renderers of one mesh and one material, nearest first. The
    // lists are kept between frames so that a steady frame allocates nothing.
    // A field of instanced renderers is drawn in blocks of this size (metres, on each axis,
    // centred on its multiples), each with the lights that reach it: one draw for a whole hall
    // would take only the first lights reaching any part of it, and leave the rest dark.
    static constexpr float InstanceBlockSize = 8.0f;
    struct Batch {
        const Material* material = nullptr;
        const MeshData* mesh = nullptr;
        glm::ivec3 block{0};
        std::vector<Renderer*> members;
    };
    std::vector<Batch> _batches;
    std::size_t _batchCount = 0;
    unsigned _instanceBuffer = 0;
    std::vector<float> _instanceData;
    bool _twoSided = false;  // the draws in progress are not back-face culled
    bool _reportedGlError = false;
};

}  // namespace Engine
