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
// index that varies far slower); MAIN_TEX (0 when _MainTex is unset or failed to load: nothing
// but white to read); TWO_SIDED (1 for sprites, drawn without back-face culling; opaque meshes
// are culled, so they never see a back face); SMOOTH_NORMALS (0 for meshes whose triangles each
// have one normal, which the vertex stage may normalise once for all their pixels).
//
// Lights are uniform arrays (of LIGHT_COUNT, or of 8 with the count in uLightCount for a shader
// without variants): uLightPosition (xyz position, w 1 / range squared), uLightColor (rgb colour
// times intensity, w the cone's bias) and uLightDirection (xyz the spot's direction, w the cone's
// scale; 0 for a point light), where clamp(cosAngle * scale + bias, 0, 1) runs from the cone's
// edge to a quarter of the way to its axis.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/RenderBackend.h"

namespace Engine {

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
    // Reads the image just drawn (call before the window's buffers are swapped).
    std::string Screenshot(const std::string& path) override;

private:
    struct Uniform;
    struct Program;
    struct ShaderEntry;
    struct GpuMesh;
    struct LightSlot {
        glm::vec4 position, color, direction;
    };

    explicit GlesRenderBackend(std::function<glm::ivec2()> targetSize);
    // The shader's sources, read on first use; null (logged once) when they cannot be read.
    ShaderEntry* FindShader(const std::string& name, std::string* outError = nullptr);
    struct Variant {
        int lights = 0, spots = 0;
        bool textured = true, twoSided = true, smooth = true;
        int Key() const {
            return (((lights * 16 + spots) * 2 + textured) * 2 + twoSided) * 2 + smooth;
        }
    };
    std::unique_ptr<Program> Build(const ShaderEntry& shader, const Variant& variant,
                                   std::string& outError);
    // The program of `name` for the variant (reduced to what the shader tells apart); Lit's when
    // `name` cannot be built (logged once), null when neither can.
    Program* FindProgram(const std::string& name, const Variant& variant);
    // Fills _lightScratch with the lights that reach the renderer, point lights first; returns
    // the number of spots.
    int CollectLights(const RenderFrame& frame, const Renderer& renderer);
    void UploadLights(const Program& program);
    const GpuMesh* FindMesh(const std::shared_ptr<const MeshData>& mesh);
    unsigned FindTexture(const std::string& path);
    void DrawRenderer(const RenderFrame& frame, const RenderView& view, Renderer& renderer);
    // A texture the backend made itself (the camera image of a full-screen pass), by property id.
    struct BoundTexture {
        int property;
        unsigned texture;
    };
    void ApplyProperties(Program& program, const ShaderValues* block, const ShaderValues& material,
                         const std::string* spriteTexture, const BoundTexture* own = nullptr,
                         int ownCount = 0);
    void EnsurePassTarget(glm::ivec2 size);
    void DrawPostPass(const RenderView& view);

    std::function<glm::ivec2()> _targetSize;
    std::map<std::string, std::unique_ptr<ShaderEntry>> _shaders;  // null entry: unreadable
    std::map<const MeshData*, std::unique_ptr<GpuMesh>> _meshes;
    std::map<std::string, unsigned> _textures;  // 0: failed to load, drawn white
    unsigned _white = 0;
    unsigned _clampSampler = 0;  // sprites: no bleeding of the opposite edge under filtering
    // The image a camera with a full-screen pass draws into.
    unsigned _passFramebuffer = 0, _passColor = 0, _passDepth = 0;
    glm::ivec2 _passSize{0, 0};
    unsigned _emptyVao = 0;
    glm::mat4 _viewProjection{1.0f};
    // Reused every frame.
    std::vector<LightSlot> _lightScratch;
    std::vector<glm::vec4> _lightPacked;
    std::vector<std::pair<float, Renderer*>> _sprites;
    bool _twoSided = false;  // the draws in progress are not back-face culled
    bool _reportedGlError = false;
};

}  // namespace Engine
