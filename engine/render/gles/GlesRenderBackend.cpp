#include "engine/render/gles/GlesRenderBackend.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles/GlShaderStage.h"
#include "engine/render/gles/PassClock.h"

namespace Engine {

namespace {

// Caps both the lights CollectLights gathers and the count Reduce accepts, so a variant's
// LIGHT_COUNT cannot fall below the number of lights uploaded for it.
constexpr int MaxLights = 8;

// The renderer as the kind it says it is, null when it is another.
MeshRenderer* AsMesh(Renderer* renderer) {
    return renderer->Kind() == RendererKind::Mesh ? static_cast<MeshRenderer*>(renderer) : nullptr;
}
SpriteRenderer* AsSprite(Renderer* renderer) {
    return renderer->Kind() == RendererKind::Sprite ? static_cast<SpriteRenderer*>(renderer)
                                                    : nullptr;
}

// The bound texture is read with `filter` and clamped at its edges: how the backend's own render
// targets (pass images, shadow maps) are sampled.
void SetTargetSampling(GLenum target, GLint filter) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// An unreadable file gives an empty string and sets outError; an empty file gives the same string
// without an error. FindShader treats both as unusable.
std::string ReadText(const std::string& path, std::string& outError) {
    std::ifstream in(path);
    if (!in) {
        outError = "cannot open " + path;
        return {};
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `source` with `defines` after its "#version" line (which must stay first); "#line 2" keeps the
// driver's line numbers those of the file.
std::string WithDefines(const std::string& source, const std::string& defines) {
    // For "#version 300 es" followed by a newline, the newline is at index 15 and the defines go
    // in at 16. Without a version line they go in at 0 and numbering restarts at 1.
    if (defines.empty()) return source;
    std::size_t at = 0;
    if (source.compare(0, 8, "#version") == 0) {
        at = source.find('\n');
        at = at == std::string::npos ? source.size() : at + 1;
    }
    std::string text = source.substr(0, at);
    // Reached when the version line is the whole source and has no line break; the first define
    // would otherwise run on from it.
    if (at == source.size() && (text.empty() || text.back() != '\n')) text += '\n';
    text += defines;
    text += at > 0 ? "#line 2\n" : "#line 1\n";
    text.append(source, at, std::string::npos);
    return text;
}

float DefaultFloat(int id) {
    static const int Brightness = ShaderProperty::Id("_brightness");
    static const int Exposure = ShaderProperty::Id("_Exposure");
    return id == Brightness || id == Exposure ? 1.0f : 0.0f;
}

// The authored colours are sRGB; linear-space shaders get them decoded.
float ToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

glm::vec4 ToLinear(const glm::vec4& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a};
}

bool IsColourProperty(int id) {
    static const int ids[] = {ShaderProperty::Id("_Color"), ShaderProperty::Id("_EmissionColor"),
                              ShaderProperty::Id("_AmbientColor"),
                              ShaderProperty::Id("_DistanceFogColor")};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

bool IsSrgbTexture(int id) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    static const int EmissionMap = ShaderProperty::Id("_EmissionMap");
    return id == MainTex || id == EmissionMap;
}

constexpr int SpotShadowSize = 512;
// Per instance: a 4 x 4 model matrix and four floats.
constexpr int InstanceFloats = 20;
constexpr int PointShadowSize = 256;
constexpr int ShadowMapsPerKind = 4;
constexpr int ShadowsPerDraw = 2;
// Texture units of the shadow samplers, above those of the material's textures.
constexpr int SpotShadowUnit = 12;
constexpr int PointShadowUnit = 14;
// GL_EXT_texture_filter_anisotropic, not in the GLES 3.0 headers.
constexpr GLenum TextureMaxAnisotropy = 0x84FE;
constexpr GLenum MaxTextureMaxAnisotropy = 0x84FF;

// The last resort for vector properties, as DefaultFloat is for scalars. A vec2 or vec3 uniform
// takes just the leading components. The ids are looked up once, on the first call.
glm::vec4 DefaultColor(int id) {
    static const int Color = ShaderProperty::Id("_Color");
    static const int MainTexST = ShaderProperty::Id("_MainTex_ST");
    static const int Ambient = ShaderProperty::Id("_AmbientColor");
    if (id == Color) return glm::vec4(1.0f);
    if (id == MainTexST) return {1.0f, 1.0f, 0.0f, 0.0f};
    if (id == Ambient) return {0.15f, 0.15f, 0.15f, 1.0f};
    return glm::vec4(0.0f);
}

}  // namespace

// One material property that a linked program reads. Build fills these in once so that
// ApplyProperties can walk them on each draw without asking GL for names; textureUnit stays -1 for
// anything but a sampler.
struct GlesRenderBackend::Uniform {
    int property = -1;
    GLint location = -1;
    GLenum type = 0;
    int textureUnit = -1;
};

struct GlesRenderBackend::Program {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1;
    GLint lightCount = -1, lightPosition = -1, lightColor = -1, lightDirection = -1;
    GLint spriteColor = -1, flipX = -1, nearFar = -1, cameraPosition = -1;
    GLint spotShadowMatrix = -1, spotShadowParams = -1, pointShadowParams = -1;
    GLint texelSize = -1, frameNumber = -1, sourceScale = -1;
    bool linear = false;          // LINEAR_LIGHTING: sRGB textures, decoded colours
    bool decodeSrgb = false;      // DECODE_SRGB 1: its sRGB textures are stored as they are
    bool emissionMapped = false;  // unset _EmissionColor reads white (the map alone glows)
    std::vector<Uniform> properties;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

struct GlesRenderBackend::ShaderEntry {
    std::string name, vertexFile, vertexText, fragmentFile, fragmentText;
    // Which defines the sources mention, so which variants they have.
    bool perLightCount = false, perSpotCount = false, optionalTexture = false, sided = false,
         smoothing = false, shadowed = false, normalMapped = false, emissive = false,
         specular = false, fog = false, linear = false, instanced = false, scaled = false,
         effects = false;
    // DECODE_SRGB: the shader can decode its sRGB textures itself (see GlesRenderBackend.h).
    bool decodesSrgb = false;
    // The float properties an INSTANCED variant reads per instance ("// INSTANCE_FLOATS: a b").
    std::vector<int> instanceFloats;
    // By Variant::Key(); a null entry failed to build (logged once per shader).
    std::map<uint64_t, std::unique_ptr<Program>> programs;
    // Shared by all variants, so a shader whose variants all fail logs one error, not one for each
    // light count.
    bool reported = false;

    // `wanted` reduced to what the shader tells apart.
    Variant Reduce(Variant wanted) const {
        Variant v;
        v.lights = perLightCount ? std::clamp(wanted.lights, 0, MaxLights) : 0;
        v.spots = perLightCount && perSpotCount ? std::clamp(wanted.spots, 0, v.lights) : 0;
        v.textured = optionalTexture ? wanted.textured : true;
        v.twoSided = sided ? wanted.twoSided : true;
        v.smooth = smoothing ? wanted.smooth : true;
        v.pointShadows = shadowed ? std::clamp(wanted.pointShadows, 0, v.lights - v.spots) : 0;
        v.spotShadows = shadowed ? std::clamp(wanted.spotShadows, 0, v.spots) : 0;
        v.normalMap = normalMapped && wanted.normalMap;
        v.emissionMap = emissive && wanted.emissionMap;
        v.specular = specular && wanted.specular;
        v.fog = fog && wanted.fog;
        v.instanced = instanced && wanted.instanced;
        v.scaled = scaled && wanted.scaled;
        v.antiAliasing = effects && wanted.antiAliasing;
        v.vignette = effects && wanted.vignette;
        v.grain = effects && wanted.grain;
        return v;
    }
    std::string Defines(const Variant& v) const {
        std::string text;
        if (perLightCount) text += "#define LIGHT_COUNT " + std::to_string(v.lights) + "\n";
        if (perLightCount && perSpotCount)
            text += "#define SPOT_COUNT " + std::to_string(v.spots) + "\n";
        if (optionalTexture)
            text += std::string("#define MAIN_TEX ") + (v.textured ? "1\n" : "0\n");
        if (sided) text += std::string("#define TWO_SIDED ") + (v.twoSided ? "1\n" : "0\n");
        if (smoothing) text += std::string("#define SMOOTH_NORMALS ") + (v.smooth ? "1\n" : "0\n");
        if (shadowed) {
            text += "#define POINT_SHADOWS " + std::to_string(v.pointShadows) + "\n";
            text += "#define SPOT_SHADOWS " + std::to_string(v.spotShadows) + "\n";
        }
        if (normalMapped)
            text += std::string("#define NORMAL_MAP ") + (v.normalMap ? "1\n" : "0\n");
        if (emissive)
            text += std::string("#define EMISSION_MAP ") + (v.emissionMap ? "1\n" : "0\n");
        if (specular) text += std::string("#define SPECULAR ") + (v.specular ? "1\n" : "0\n");
        if (fog) text += std::string("#define DISTANCE_FOG ") + (v.fog ? "1\n" : "0\n");
        if (instanced) text += std::string("#define INSTANCED ") + (v.instanced ? "1\n" : "0\n");
        if (scaled) text += std::string("#define SCALED_SOURCE ") + (v.scaled ? "1\n" : "0\n");
        if (effects) {
            text += std::string("#define ANTI_ALIASING ") + (v.antiAliasing ? "1\n" : "0\n");
            text += std::string("#define VIGNETTE ") + (v.vignette ? "1\n" : "0\n");
            text += std::string("#define GRAIN ") + (v.grain ? "1\n" : "0\n");
        }
        return text;
    }
};

// Owns the GL copy of one mesh. Deleting it needs a current context, which is why the backend's
// destructor has to run before the context goes away.
struct GlesRenderBackend::GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
    bool flat = true;                        // every triangle's three normals are the same
    std::shared_ptr<const MeshData> source;  // keeps the key alive
    ~GpuMesh() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
    }
};

struct GlesRenderBackend::ShadowMap {
    bool cube = false;
    GLuint texture = 0, framebuffer = 0;
    const Light* light = nullptr;  // the light it was last drawn for
    uint64_t signature = 0;        // of the light and the casters it was drawn with
    bool drawn = false;
    unsigned usedInFrame = 0;
    glm::mat4 matrix{1.0f};  // spots: world to map (xy and depth in 0..1)
    glm::vec4 params{0.0f};  // see Lit.frag's uSpotShadowParams / uPointShadowParams
    ~ShadowMap() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (texture) glDeleteTextures(1, &texture);
    }
};

// Makes no GL calls; everything that can fail happens in Create, which can report an error.
GlesRenderBackend::GlesRenderBackend(std::function<glm::ivec2()> targetSize)
    : _targetSize(std::move(targetSize)) {}

std::unique_ptr<GlesRenderBackend> GlesRenderBackend::Create(std::function<glm::ivec2()> targetSize,
                                                             std::string& outError) {
    std::unique_ptr<GlesRenderBackend> backend(new GlesRenderBackend(std::move(targetSize)));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    backend->_software =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "SwiftShader"));
    // The built-in shaders must build; Lit is checked in its commonest form (one point light, no
    // texture, one-sided), its other variants are built when first drawn.
    for (const char* builtIn : {"Lit", "Sprite"}) {
        ShaderEntry* shader = backend->FindShader(builtIn, &outError);
        if (!shader) return nullptr;
        const Variant variant = shader->Reduce({1, 0, false, false, false});
        auto program = backend->Build(*shader, variant, outError);
        if (!program) return nullptr;
        shader->programs[variant.Key()] = std::move(program);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &backend->_white);
    glBindTexture(GL_TEXTURE_2D, backend->_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &backend->_clampSampler);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_MIN_FILTER, backend->MipmapFilter());
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &backend->_emptyVao);
    // Anisotropic filtering not on a software rasteriser, which offers it but pays more for it
    // than for all the rest of the shading (Mesa's llvmpipe draws a textured room two and a half
    // times slower).
    if (!backend->_software && extensions &&
        std::strstr(extensions, "GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(MaxTextureMaxAnisotropy, &backend->_maxAnisotropy);
        backend->_maxAnisotropy = std::min(backend->_maxAnisotropy, 8.0f);
    }
    glGetError();  // a driver that rejects the query leaves no error for the first frame
    return backend;
}

int GlesRenderBackend::MipmapFilter() const {
    return _software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

GlesRenderBackend::~GlesRenderBackend() {
    _shaders.clear();
    _meshes.clear();
    for (auto& textures : _textures)
        for (auto& [path, texture] : textures)
            if (texture) glDeleteTextures(1, &texture);
    if (_white) glDeleteTextures(1, &_white);
    if (_clampSampler) glDeleteSamplers(1, &_clampSampler);
    if (_passFramebuffer) glDeleteFramebuffers(1, &_passFramebuffer);
    if (_passColor) glDeleteTextures(1, &_passColor);
    if (_passDepth) glDeleteTextures(1, &_passDepth);
    if (_finalFramebuffer) glDeleteFramebuffers(1, &_finalFramebuffer);
    if (_finalColor) glDeleteTextures(1, &_finalColor);
    if (_finalDepth) glDeleteTextures(1, &_finalDepth);
    _shadows.clear();
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
}

GlesRenderBackend::ShaderEntry* GlesRenderBackend::FindShader(const std::string& name,
                                                              std::string* outError) {
    auto it = _shaders.find(name);
    if (it != _shaders.end()) return it->second.get();
    std::string error;
    auto shader = std::make_unique<ShaderEntry>();
    shader->name = name;
    shader->vertexFile = RenderAssets::Resolve("shaders/" + name + ".vert", error);
    shader->fragmentFile = RenderAssets::Resolve("shaders/" + name + ".frag", error);
    if (!shader->vertexFile.empty() && !shader->fragmentFile.empty()) {
        if (std::ifstream probe(shader->vertexFile); !probe)
            shader->vertexFile = RenderAssets::Resolve("shaders/FullScreen.vert", error);
        // A shader that only moves vertices (the rats) is lit as the lit material is.
        if (std::ifstream probe(shader->fragmentFile); !probe)
            shader->fragmentFile = RenderAssets::Resolve("shaders/Lit.frag", error);
        shader->vertexText = ReadText(shader->vertexFile, error);
        if (!shader->vertexText.empty())
            shader->fragmentText = ReadText(shader->fragmentFile, error);
    }
    if (shader->vertexText.empty() || shader->fragmentText.empty()) {
        if (outError)
            *outError = error;
        else
            Log::Error("shader \"" + name + "\" is not usable, drawing with Lit instead: " + error);
        shader.reset();
    } else {
        auto mentions = [&](const char* word) {
            return shader->vertexText.find(word) != std::string::npos ||
                   shader->fragmentText.find(word) != std::string::npos;
        };
        shader->perLightCount = mentions("LIGHT_COUNT");
        shader->perSpotCount = mentions("SPOT_COUNT");
        shader->optionalTexture = mentions("MAIN_TEX");
        shader->sided = mentions("TWO_SIDED");
        shader->smoothing = mentions("SMOOTH_NORMALS");
        shader->shadowed = mentions("SPOT_SHADOWS") || mentions("POINT_SHADOWS");
        shader->normalMapped = mentions("NORMAL_MAP");
        shader->emissive = mentions("EMISSION_MAP");
        shader->specular = mentions("SPECULAR");
        shader->fog = mentions("DISTANCE_FOG");
        shader->linear = mentions("LINEAR_LIGHTING");
        shader->decodesSrgb = shader->linear && mentions("DECODE_SRGB");
        shader->instanced = mentions("INSTANCED");
        shader->scaled = mentions("SCALED_SOURCE");
        shader->effects = mentions("ANTI_ALIASING");
        if (auto at = shader->vertexText.find("INSTANCE_FLOATS:"); at != std::string::npos) {
            std::istringstream names(
                shader->vertexText.substr(at + 16, shader->vertexText.find('\n', at) - at - 16));
            for (std::string word; names >> word && shader->instanceFloats.size() < 4;)
                shader->instanceFloats.push_back(ShaderProperty::Id(word));
        }
    }
    return _shaders.emplace(name, std::move(shader)).first->second.get();
}

std::unique_ptr<GlesRenderBackend::Program> GlesRenderBackend::Build(const ShaderEntry& shader,
                                                                     const Variant& variant,
                                                                     std::string& outError) {
    const bool decodeSrgb = shader.decodesSrgb && _software;
    const std::string defines =
        shader.Defines(variant) + (decodeSrgb ? "#define DECODE_SRGB 1\n" : "");
    const std::string& name = shader.name;
    const std::string& vertexFile = shader.vertexFile;
    const std::string& fragmentFile = shader.fragmentFile;
    GLuint vs = CompileShaderStage(GL_VERTEX_SHADER, WithDefines(shader.vertexText, defines),
                                   vertexFile, outError);
    if (!vs) return nullptr;
    GLuint fs = CompileShaderStage(GL_FRAGMENT_SHADER, WithDefines(shader.fragmentText, defines),
                                   fragmentFile, outError);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    auto program = std::make_unique<Program>();
    program->id = LinkShaderProgram(vs, fs, name, outError);
    if (!program->id) return nullptr;
    GLuint id = program->id;
    program->model = glGetUniformLocation(id, "uModel");
    program->viewProjection = glGetUniformLocation(id, "uViewProjection");
    program->normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    program->lightCount = glGetUniformLocation(id, "uLightCount");
    program->lightPosition = glGetUniformLocation(id, "uLightPosition");
    program->lightColor = glGetUniformLocation(id, "uLightColor");
    program->lightDirection = glGetUniformLocation(id, "uLightDirection");
    program->spriteColor = glGetUniformLocation(id, "uSpriteColor");
    program->flipX = glGetUniformLocation(id, "uFlipX");
    program->nearFar = glGetUniformLocation(id, "uNearFar");
    program->cameraPosition = glGetUniformLocation(id, "uCameraPosition");
    program->spotShadowMatrix = glGetUniformLocation(id, "uSpotShadowMatrix");
    program->spotShadowParams = glGetUniformLocation(id, "uSpotShadowParams");
    program->pointShadowParams = glGetUniformLocation(id, "uPointShadowParams");
    program->texelSize = glGetUniformLocation(id, "uTexelSize");
    program->frameNumber = glGetUniformLocation(id, "uFrame");
    program->sourceScale = glGetUniformLocation(id, "uSourceScale");
    program->linear = shader.linear;
    program->decodeSrgb = decodeSrgb;
    program->emissionMapped = variant.emissionMap;

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    glUseProgram(id);
    const char* shadowSamplers[] = {"uSpotShadow0", "uSpotShadow1", "uPointShadow0",
                                    "uPointShadow1"};
    const int shadowUnits[] = {SpotShadowUnit, SpotShadowUnit + 1, PointShadowUnit,
                               PointShadowUnit + 1};
    for (int i = 0; i < 4; ++i)
        if (GLint at = glGetUniformLocation(id, shadowSamplers[i]); at >= 0)
            glUniform1i(at, shadowUnits[i]);
    for (GLint i = 0; i < count; ++i) {
        char uniformName[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof uniformName, nullptr, &size, &type,
                           uniformName);
        if (uniformName[0] != '_' || size != 1) continue;
        Uniform u;
        u.property = ShaderProperty::Id(uniformName);
        u.location = glGetUniformLocation(id, uniformName);
        u.type = type;
        if (type == GL_SAMPLER_2D) {
            u.textureUnit = unit++;
            glUniform1i(u.location, u.textureUnit);
        }
        program->properties.push_back(u);
    }
    return program;
}

// Finds or builds the program for a draw, falling back to Lit when the named shader cannot be
// loaded or this variant fails to build. Null is returned only when Lit fails too, and the test on
// the name is what ends the recursion.
GlesRenderBackend::Program* GlesRenderBackend::FindProgram(const std::string& name,
                                                           const Variant& wanted) {
    ShaderEntry* shader = FindShader(name);
    // Passes the unreduced request on, since Lit may tell apart things the broken shader did not.
    if (!shader) return name == "Lit" ? nullptr : FindProgram("Lit", wanted);
    const Variant variant = shader->Reduce(wanted);
    auto it = shader->programs.find(variant.Key());
    if (it == shader->programs.end()) {
        std::string error;
        // A failed build is stored as null, which keeps the driver from compiling the same broken
        // source on every draw.
        it = shader->programs.emplace(variant.Key(), Build(*shader, variant, error)).first;
        if (!it->second && !shader->reported) {
            shader->reported = true;
            Log::Error("shader \"" + name + "\" is not usable" +
                       (name == "Lit" ? std::string(", not drawing with it: ")
                                      : std::string(", drawing with Lit instead: ")) +
                       error);
        }
    }
    if (it->second) return it->second.get();
    return name == "Lit" ? nullptr : FindProgram("Lit", wanted);
}

const GlesRenderBackend::GpuMesh* GlesRenderBackend::FindMesh(
    const std::shared_ptr<const MeshData>& mesh) {
    auto it = _meshes.find(mesh.get());
    if (it != _meshes.end()) return it->second.get();
    auto gpu = std::make_unique<GpuMesh>();
    gpu->source = mesh;
    // A mesh made in code without tangents gets them here (normal maps need them).
    std::vector<glm::vec4> computed;
    const std::vector<glm::vec4>* tangents = &mesh->tangents;
    if (mesh->tangents.size() != mesh->positions.size()) {
        MeshData copy = *mesh;
        copy.ComputeTangents();
        computed = std::move(copy.tangents);
        tangents = &computed;
    }
    // Interleaved: position, normal, uv, tangent.
    std::vector<float> data;
    data.reserve(mesh->positions.size() * 12);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3& p = mesh->positions[i];
        glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        const glm::vec4& t = (*tangents)[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, t.x, t.y, t.z, t.w});
    }
    glGenVertexArrays(1, &gpu->vao);
    glBindVertexArray(gpu->vao);
    glGenBuffers(1, &gpu->vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &gpu->indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    // Instance data for instanced variants: the model matrix (locations 4 to 7) and up to four
    // floats (location 8), one set per instance. Other programs do not read them; the buffer
    // always holds one set, so that a plain draw never reads past its end.
    if (!_instanceBuffer) {
        glGenBuffers(1, &_instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const float one[InstanceFloats] = {};
        glBufferData(GL_ARRAY_BUFFER, sizeof one, one, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(4 + a);
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, InstanceFloats * sizeof(float),
                              reinterpret_cast<const void*>(a * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + a, 1);
    }
    glBindVertexArray(0);
    gpu->count = static_cast<GLsizei>(mesh->indices.size());
    auto normal = [&](uint32_t i) {
        return i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
    };
    for (std::size_t t = 0; gpu->flat && t + 2 < mesh->indices.size(); t += 3) {
        const glm::vec3 n = normal(mesh->indices[t]);
        gpu->flat = normal(mesh->indices[t + 1]) == n && normal(mesh->indices[t + 2]) == n;
    }
    return _meshes.emplace(mesh.get(), std::move(gpu)).first->second.get();
}

unsigned GlesRenderBackend::FindTexture(const std::string& path, bool srgb, bool raw) {
    const int slot = srgb ? (raw ? 2 : 1) : 0;
    auto& textures = _textures[slot];
    auto it = textures.find(path);
    if (it != textures.end()) return it->second ? it->second : _white;
    std::string error;
    const std::string file = RenderAssets::Resolve(path, error);
    TextureImages images;
    if (file.empty())
        images.error = error;
    else
        images = _textureLoader.Take(path, slot, file, srgb);
    const unsigned texture = Upload(path, slot, images);
    return texture ? texture : _white;
}

unsigned GlesRenderBackend::Upload(const std::string& path, int slot, const TextureImages& images) {
    GLuint texture = 0;
    if (!images.levels.empty()) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        for (std::size_t level = 0; level < images.levels.size(); ++level) {
            const Image& image = images.levels[level];
            glTexImage2D(GL_TEXTURE_2D, GLint(level), slot == 1 ? GL_SRGB8_ALPHA8 : GL_RGBA8,
                         image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.Pixels().data());
        }
        if (_maxAnisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, TextureMaxAnisotropy, _maxAnisotropy);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipmapFilter());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        Log::Error("texture \"" + path +
                   "\" is not usable, drawing white instead: " + images.error);
    }
    _textures[slot].emplace(path, texture);
    return texture;
}

void GlesRenderBackend::Prepare(const Renderer& renderer) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    const Material* material = renderer.SharedMaterial().get();
    const bool sprite = renderer.Kind() == RendererKind::Sprite;
    const std::string shaderName = material ? material->ShaderName() : sprite ? "Sprite" : "Lit";
    const ShaderEntry* shader = FindShader(shaderName);
    // As DrawRenderer decides it; a broken shader is drawn with Lit.
    const bool linear = shader ? shader->linear : true;
    const bool raw = _software && (shader ? shader->decodesSrgb : true);
    auto request = [&](int id, const std::string& path) {
        // Only what the shader samples: another shader's maps left in the material are not read.
        const std::string& name = ShaderProperty::Name(id);
        if (shader && shader->fragmentText.find(name) == std::string::npos &&
            shader->vertexText.find(name) == std::string::npos)
            return;
        const bool srgb = linear && IsSrgbTexture(id);
        const int slot = srgb ? (raw ? 2 : 1) : 0;
        if (path.empty() || _textures[slot].count(path) || _textureLoader.Requested(path, slot))
            return;
        std::string error;
        const std::string file = RenderAssets::Resolve(path, error);
        if (!file.empty()) _textureLoader.Request(path, slot, file, srgb);
    };
    if (renderer.HasPropertyBlock())
        for (const auto& [id, path] : renderer.Block().Values().Textures()) request(id, path);
    if (material)
        for (const auto& [id, path] : material->Values().Textures()) request(id, path);
    if (sprite) request(MainTex, static_cast<const SpriteRenderer&>(renderer).Sprite());
}

void GlesRenderBackend::ApplyProperties(Program& program, const ShaderValues* block,
                                        const ShaderValues& material,
                                        const std::string* spriteTexture, const BoundTexture* own,
                                        int ownCount) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    const ShaderValues& globals = Shader::Globals();
    for (const Uniform& u : program.properties) {
        switch (u.type) {
            case GL_FLOAT:
            case GL_INT:
            case GL_BOOL: {
                std::optional<float> v = block ? block->FindFloat(u.property) : std::nullopt;
                if (!v) v = material.FindFloat(u.property);
                if (!v) v = globals.FindFloat(u.property);
                float value = v.value_or(DefaultFloat(u.property));
                if (u.type == GL_FLOAT)
                    glUniform1f(u.location, value);
                else
                    glUniform1i(u.location, static_cast<GLint>(value));
                break;
            }
            case GL_FLOAT_VEC2:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4: {
                std::optional<glm::vec4> v = block ? block->FindColor(u.property) : std::nullopt;
                if (!v) v = material.FindColor(u.property);
                if (!v) v = globals.FindColor(u.property);
                static const int EmissionColor = ShaderProperty::Id("_EmissionColor");
                glm::vec4 value = v.value_or(program.emissionMapped && u.property == EmissionColor
                                                 ? glm::vec4(1.0f)
                                                 : DefaultColor(u.property));
                if (program.linear && IsColourProperty(u.property)) value = ToLinear(value);
                if (u.type == GL_FLOAT_VEC4)
                    glUniform4f(u.location, value.r, value.g, value.b, value.a);
                else if (u.type == GL_FLOAT_VEC3)
                    glUniform3f(u.location, value.r, value.g, value.b);
                else
                    glUniform2f(u.location, value.r, value.g);
                break;
            }
            case GL_SAMPLER_2D: {
                GLuint unit = static_cast<GLuint>(u.textureUnit);
                const BoundTexture* made = nullptr;
                for (int i = 0; i < ownCount; ++i)
                    if (own[i].property == u.property) made = &own[i];
                if (made) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D, made->texture);
                    glBindSampler(unit, 0);
                    break;
                }
                const std::string* path = block ? block->FindTexture(u.property) : nullptr;
                if (!path) path = material.FindTexture(u.property);
                if (!path && spriteTexture && u.property == MainTex && !spriteTexture->empty())
                    path = spriteTexture;
                if (!path) path = globals.FindTexture(u.property);
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D,
                              path ? FindTexture(*path, program.linear && IsSrgbTexture(u.property),
                                                 program.decodeSrgb)
                                   : _white);
                glBindSampler(unit, spriteTexture ? _clampSampler : 0);
                break;
            }
            default:
                break;
        }
    }
}

void GlesRenderBackend::CollectLights(const RenderFrame& frame, const Renderer& renderer,
                                      Variant& variant) {
    CollectLights(frame, renderer.WorldBounds(), variant);
}

void GlesRenderBackend::CollectLights(const RenderFrame& frame, const Bounds& bounds,
                                      Variant& variant) {
    // The first lights, in collection order, whose range reaches the box, grouped as the
    // variants' loops expect (the sum does not care about the order). A light adds nothing
    // beyond its range, so the test is exact: the box's nearest point, not a sphere around it
    // (long walls would otherwise take every light in the room).
    LightSlot groups[4][MaxLights];  // points, shadowed points, spots, shadowed spots
    int sizes[4] = {0, 0, 0, 0};
    int taken = 0;
    for (Light* light : frame.lights) {
        if (taken == MaxLights) break;
        glm::vec3 position = light->GetTransform().Position();
        const glm::vec3 gap = glm::max(glm::abs(position - bounds.center) - bounds.extents, 0.0f);
        if (glm::dot(gap, gap) > light->Range() * light->Range()) continue;
        glm::vec3 colour = glm::vec3(ToLinear(light->Color())) * light->Intensity();
        glm::vec3 direction = light->GetTransform().Forward();
        const float range = std::max(light->Range(), 1e-4f);
        const bool spot = light->Type() == LightType::Spot;
        // A spot's edge softens from the cone's half angle a quarter of the way to its axis:
        // smoothstep(cosOuter, cosInner, cosAngle) as clamp(cosAngle * scale + bias).
        float scale = 0.0f, bias = 1.0f;
        if (spot) {
            float cosOuter =
                std::cos(glm::clamp(light->SpotAngle(), 1.0f, 179.0f) * 0.5f * Math::Deg2Rad);
            float cosInner = cosOuter + (1.0f - cosOuter) * 0.25f;
            scale = 1.0f / (cosInner - cosOuter);
            bias = -cosOuter * scale;
        }
        LightSlot slot{glm::vec4(position, 1.0f / (range * range)), glm::vec4(colour, bias),
                       glm::vec4(direction, scale), -1};
        int group = spot ? 2 : 0;
        if (light->Shadows()) {
            for (std::size_t m = 0; m < _shadows.size(); ++m)
                if (_shadows[m]->usedInFrame == _frameNumber && _shadows[m]->light == light &&
                    _shadows[m]->drawn)
                    slot.shadow = static_cast<int>(m);
            if (slot.shadow >= 0 && sizes[group + 1] < ShadowsPerDraw) ++group;
        }
        if (group % 2 == 0) slot.shadow = -1;
        groups[group][sizes[group]++] = slot;
        ++taken;
    }
    _lightScratch.clear();
    for (int g = 0; g < 4; ++g)
        _lightScratch.insert(_lightScratch.end(), groups[g], groups[g] + sizes[g]);
    variant.lights = taken;
    variant.spots = sizes[2] + sizes[3];
    variant.pointShadows = sizes[1];
    variant.spotShadows = sizes[3];
}

void GlesRenderBackend::UploadLights(const Program& program) {
    GLsizei n = static_cast<GLsizei>(_lightScratch.size());
    if (program.lightCount >= 0) glUniform1i(program.lightCount, n);
    if (n == 0 || program.lightPosition < 0) return;
    std::vector<glm::vec4>& packed = _lightPacked;
    packed.resize(static_cast<std::size_t>(n) * 3);
    for (GLsizei i = 0; i < n; ++i) {
        const LightSlot& slot = _lightScratch[static_cast<std::size_t>(i)];
        packed[static_cast<std::size_t>(i)] = slot.position;
        packed[static_cast<std::size_t>(n + i)] = slot.color;
        packed[static_cast<std::size_t>(2 * n + i)] = slot.direction;
    }
    glUniform4fv(program.lightPosition, n, &packed[0][0]);
    glUniform4fv(program.lightColor, n, &packed[static_cast<std::size_t>(n)][0]);
    glUniform4fv(program.lightDirection, n, &packed[static_cast<std::size_t>(2 * n)][0]);
    // The shadowed lights in the order the shader reads them: points, then spots.
    glm::mat4 matrices[ShadowsPerDraw];
    glm::vec4 spotParams[ShadowsPerDraw], pointParams[ShadowsPerDraw];
    int spots = 0, points = 0;
    for (const LightSlot& slot : _lightScratch) {
        if (slot.shadow < 0) continue;
        const ShadowMap& map = *_shadows[static_cast<std::size_t>(slot.shadow)];
        if (map.cube) {
            glActiveTexture(GL_TEXTURE0 + PointShadowUnit + points);
            glBindTexture(GL_TEXTURE_CUBE_MAP, map.texture);
            pointParams[points++] = map.params;
        } else {
            glActiveTexture(GL_TEXTURE0 + SpotShadowUnit + spots);
            glBindTexture(GL_TEXTURE_2D, map.texture);
            matrices[spots] = map.matrix;
            spotParams[spots++] = map.params;
        }
    }
    if (spots > 0 && program.spotShadowMatrix >= 0) {
        glUniformMatrix4fv(program.spotShadowMatrix, spots, GL_FALSE, &matrices[0][0][0]);
        glUniform4fv(program.spotShadowParams, spots, &spotParams[0][0]);
    }
    if (points > 0 && program.pointShadowParams >= 0)
        glUniform4fv(program.pointShadowParams, points, &pointParams[0][0]);
}

bool GlesRenderBackend::Instanceable(Renderer& renderer) {
    auto* meshRenderer = AsMesh(&renderer);
    if (!meshRenderer || !renderer.SharedMaterial() || !meshRenderer->Mesh()) return false;
    const ShaderEntry* entry = FindShader(renderer.SharedMaterial()->ShaderName());
    if (!entry || !entry->instanced) return false;
    if (!renderer.HasPropertyBlock()) return true;
    const ShaderValues& block = renderer.Block().Values();
    if (!block.Colors().empty() || !block.Textures().empty()) return false;
    for (const auto& [id, value] : block.Floats())
        if (std::find(entry->instanceFloats.begin(), entry->instanceFloats.end(), id) ==
            entry->instanceFloats.end())
            return false;
    return true;
}

void GlesRenderBackend::DrawRenderer(const RenderFrame& frame, const RenderView& /*view*/,
                                     Renderer& renderer, const std::vector<Renderer*>* instances) {
    static const Material defaultMaterial("Default");
    auto* sprite = AsSprite(&renderer);
    const Material& material =
        renderer.SharedMaterial() ? *renderer.SharedMaterial() : defaultMaterial;
    std::string shaderName =
        sprite && !renderer.SharedMaterial() ? "Sprite" : material.ShaderName();
    const ShaderValues* block = renderer.HasPropertyBlock() ? &renderer.Block().Values() : nullptr;
    const std::string* spriteTexture = sprite ? &sprite->Sprite() : nullptr;

    std::shared_ptr<const MeshData> mesh;
    glm::mat4 model = renderer.GetTransform().LocalToWorld();
    if (sprite) {
        std::string error;
        mesh = MeshLibrary::Get(MeshSource{MeshKind::Quad, 0, {}}, error);
        model = model * glm::scale(glm::mat4(1.0f), glm::vec3(sprite->Size(), 1.0f));
    } else if (auto* meshRenderer = AsMesh(&renderer)) {
        mesh = meshRenderer->Mesh();
    }
    if (!mesh || mesh->indices.empty()) return;

    // The variant: the lights that reach the renderer, and whether there is a texture to read
    // (worked out for every shader, since a broken one is drawn with Lit).
    static const int MainTex = ShaderProperty::Id("_MainTex");
    static const int BumpMap = ShaderProperty::Id("_BumpMap");
    static const int EmissionMap = ShaderProperty::Id("_EmissionMap");
    static const int Specular = ShaderProperty::Id("_Specular");
    static const int FogDensity = ShaderProperty::Id("_DistanceFogDensity");
    Variant variant;
    if (instances) {
        // The lights that reach any of them: one set for the whole draw.
        glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        for (Renderer* member : *instances) {
            const Bounds b = member->WorldBounds();
            low = glm::min(low, b.center - b.extents);
            high = glm::max(high, b.center + b.extents);
        }
        CollectLights(frame, Bounds{(low + high) * 0.5f, (high - low) * 0.5f}, variant);
        variant.instanced = true;
    } else {
        CollectLights(frame, renderer, variant);
    }
    variant.twoSided = _twoSided;
    const ShaderEntry* entry = FindShader(shaderName);
    const bool linear = entry ? entry->linear : true;  // a broken shader is drawn with Lit
    const bool rawSrgb = _software && (entry ? entry->decodesSrgb : true);
    auto texture = [&](int id) {
        const std::string* path = block ? block->FindTexture(id) : nullptr;
        if (!path) path = material.Values().FindTexture(id);
        if (!path && id == MainTex && spriteTexture && !spriteTexture->empty())
            path = spriteTexture;
        if (!path) path = Shader::Globals().FindTexture(id);
        return path && FindTexture(*path, linear && IsSrgbTexture(id), rawSrgb) != _white;
    };
    auto number = [&](int id) {
        std::optional<float> v = block ? block->FindFloat(id) : std::nullopt;
        if (!v) v = material.Values().FindFloat(id);
        if (!v) v = Shader::Globals().FindFloat(id);
        return v.value_or(0.0f);
    };
    variant.textured = texture(MainTex);
    variant.normalMap = texture(BumpMap);
    variant.emissionMap = texture(EmissionMap);
    variant.specular = number(Specular) > 0.0f;
    variant.fog = Shader::Globals().FindFloat(FogDensity).value_or(0.0f) > 0.0f;
    const GpuMesh* gpu = FindMesh(mesh);
    variant.smooth = !gpu->flat;
    Program* program = FindProgram(shaderName, variant);
    if (!program) return;

    glUseProgram(program->id);
    if (program->model >= 0) glUniformMatrix4fv(program->model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &_viewProjection[0][0]);
    if (program->normalMatrix >= 0) {
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    }
    if (program->cameraPosition >= 0)
        glUniform3f(program->cameraPosition, _cameraPosition.x, _cameraPosition.y,
                    _cameraPosition.z);
    UploadLights(*program);
    if (sprite) {
        glm::vec4 c = sprite->Color();
        if (program->spriteColor >= 0) glUniform4f(program->spriteColor, c.r, c.g, c.b, c.a);
        if (program->flipX >= 0) glUniform1f(program->flipX, sprite->FlipX() ? 1.0f : 0.0f);
    }
    ApplyProperties(*program, block, material.Values(), spriteTexture);

    glBindVertexArray(gpu->vao);
    ++_draws;
    if (!instances || !variant.instanced || !entry) {
        glDrawElements(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr);
        return;
    }
    // Each instance's pose and its floats, as the shader's INSTANCE_FLOATS line names them.
    _instanceData.resize(instances->size() * InstanceFloats);
    float* out = _instanceData.data();
    for (Renderer* member : *instances) {
        const glm::mat4 pose = member->GetTransform().LocalToWorld();
        std::copy(&pose[0][0], &pose[0][0] + 16, out);
        const ShaderValues* own = member->HasPropertyBlock() ? &member->Block().Values() : nullptr;
        for (std::size_t k = 0; k < 4; ++k) {
            float value = 0.0f;
            if (k < entry->instanceFloats.size()) {
                const int id = entry->instanceFloats[k];
                std::optional<float> v = own ? own->FindFloat(id) : std::nullopt;
                if (!v) v = material.Values().FindFloat(id);
                if (!v) v = Shader::Globals().FindFloat(id);
                value = v.value_or(DefaultFloat(id));
            }
            out[16 + k] = value;
        }
        out += InstanceFloats;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)),
                 _instanceData.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances->size()));
}

void GlesRenderBackend::Draw(const RenderFrame& frame) {
    ++_frameNumber;
    _draws = 0;
    // Textures decoded since the last frame go to the GL now, so that their images are freed
    // whether or not this frame draws them.
    {
        std::string path;
        int slot = 0;
        TextureImages images;
        while (_textureLoader.TakeFinished(path, slot, images))
            if (!_textures[slot].count(path)) Upload(path, slot, images);
    }
    PassClock::Start();
    PrepareShadows(frame);
    PassClock::Mark(RenderPass::Shadows);
    const glm::ivec2 size = SceneSize({frame.width, frame.height});
    const bool effects = FinalPassWanted();
    const bool final = effects || size != glm::ivec2(frame.width, frame.height);
    if (final) EnsureFinalTarget(size);
    const GLuint output = final ? _finalFramebuffer : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind their front faces so that they appear clockwise on screen (see MeshData.h).
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    bool first = true;
    for (const RenderView& view : frame.views) {
        glm::vec4 background = view.camera->BackgroundColor();
        glClearColor(background.r, background.g, background.b, background.a);
        glDepthMask(GL_TRUE);
        const bool pass = view.camera->PostPass() != nullptr;
        if (pass) {
            EnsurePassTarget(size);
            glBindFramebuffer(GL_FRAMEBUFFER, _passFramebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, output);
            // The first camera clears the whole image; later ones draw over it with fresh depth.
            glClear(first ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
        }
        first = false;
        _viewProjection = view.projection * view.view;
        _cameraPosition = view.position;

        // Opaque meshes first, then sprites back to front with blending.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        std::vector<std::pair<float, Renderer*>>& sprites = _sprites;
        sprites.clear();
        _opaque.clear();
        for (std::size_t index : view.visible) {
            Renderer* renderer = frame.renderers[index];
            if (AsSprite(renderer)) {
                glm::vec3 local =
                    glm::vec3(view.view * glm::vec4(renderer->GetTransform().Position(), 1.0f));
                sprites.emplace_back(local.z, renderer);
                continue;
            }
            // By the distance to the nearest point of the box; a box around the eye (a sky, a
            // room seen from inside) by the distance to its nearest side, where its surfaces are
            // seen from in there: drawn first, it would be shaded wherever anything stands in
            // front of it.
            const Bounds b = renderer->WorldBounds();
            const glm::vec3 offset = glm::abs(view.position - b.center);
            const glm::vec3 d = glm::max(offset - b.extents, 0.0f);
            float distance = glm::dot(d, d);
            if (distance == 0.0f) {
                const glm::vec3 inside = b.extents - offset;
                const float side = std::min({inside.x, inside.y, inside.z});
                distance = side * side;
            }
            _opaque.push_back({distance, index});
        }
        // Nearest first, so that the depth test rejects what they hide before it is shaded (on
        // a software rasteriser shading is most of the frame). Ties keep the collection order.
        std::sort(_opaque.begin(), _opaque.end());
        _twoSided = false;
        // Renderers that share a mesh and a material whose shader takes instance data go out
        // in one draw per pair and block of space, first (they are the big fields: the hall's
        // columns, the rats), the blocks in the order of their nearest member; the rest one by
        // one, nearest first.
        for (std::size_t b = 0; b < _batchCount; ++b) _batches[b].members.clear();
        _batchCount = 0;
        std::size_t last = 0;  // neighbours in the order often share a batch
        for (auto& entry : _opaque) {
            Renderer* renderer = frame.renderers[entry.second];
            if (!Instanceable(*renderer)) continue;
            const Material* material = renderer->SharedMaterial().get();
            const MeshData* mesh = static_cast<MeshRenderer*>(renderer)->Mesh().get();
            const glm::ivec3 block(
                glm::round(renderer->WorldBounds().center * (1.0f / InstanceBlockSize)));
            auto matches = [&](const Batch& batch) {
                return batch.material == material && batch.mesh == mesh && batch.block == block;
            };
            std::size_t b = last;
            if (b >= _batchCount || !matches(_batches[b])) {
                b = 0;
                while (b < _batchCount && !matches(_batches[b])) ++b;
            }
            if (b == _batchCount) {
                if (_batchCount == _batches.size()) _batches.emplace_back();
                _batches[b].material = material;
                _batches[b].mesh = mesh;
                _batches[b].block = block;
                ++_batchCount;
            }
            last = b;
            _batches[b].members.push_back(renderer);
            entry.second = std::numeric_limits<std::size_t>::max();  // drawn with its batch
        }
        for (std::size_t b = 0; b < _batchCount; ++b)
            DrawRenderer(frame, view, *_batches[b].members.front(), &_batches[b].members);
        for (const auto& [distance, index] : _opaque)
            if (index != std::numeric_limits<std::size_t>::max())
                DrawRenderer(frame, view, *frame.renderers[index]);
        PassClock::Mark(RenderPass::Opaque);
        // Farthest first; equal distances keep their order (insertion sort, no allocation).
        for (std::size_t i = 1; i < sprites.size(); ++i)
            for (std::size_t j = i; j > 0 && sprites[j - 1].first < sprites[j].first; --j)
                std::swap(sprites[j - 1], sprites[j]);
        glEnable(GL_BLEND);
        // The image keeps the alpha the opaque draws left (a full-screen pass may read it).
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        _twoSided = true;
        for (auto& [depth, renderer] : sprites) DrawRenderer(frame, view, *renderer);
        PassClock::Mark(RenderPass::Sprites);
        if (pass) {
            DrawPostPass(view, output);
            PassClock::Mark(RenderPass::CameraPass);
        }
    }
    if (final) {
        DrawFinalPass(frame, size, effects);
        PassClock::Mark(RenderPass::FinalPass);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);

    if (GLenum error = glGetError(); error != GL_NO_ERROR && !_reportedGlError) {
        _reportedGlError = true;
        Log::Error("GLES error " + std::to_string(error) +
                   " while drawing a frame (reported once)");
    }
}

void GlesRenderBackend::EnsurePassTarget(glm::ivec2 size) {
    if (_passFramebuffer && size == _passSize) return;
    if (!_passFramebuffer) {
        glGenFramebuffers(1, &_passFramebuffer);
        glGenTextures(1, &_passColor);
        glGenTextures(1, &_passDepth);
    }
    _passSize = size;
    glBindTexture(GL_TEXTURE_2D, _passColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetTargetSampling(GL_TEXTURE_2D, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, _passDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    SetTargetSampling(GL_TEXTURE_2D, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _passFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _passColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _passDepth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(
            "the image for a camera's full-screen pass cannot be made; the pass draws nothing "
            "useful");
}

void GlesRenderBackend::DrawPostPass(const RenderView& view, unsigned output) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    static const int DepthTexture = ShaderProperty::Id("_CameraDepthTexture");
    const Material& material = *view.camera->PostPass();
    Program* program = FindProgram(material.ShaderName(), Variant{});
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    if (!program) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program->id);
    if (program->nearFar >= 0)
        glUniform2f(program->nearFar, view.camera->NearClipPlane(), view.camera->FarClipPlane());
    // Without a depth texture asked for, the pass reads depth 1 (far) everywhere.
    const BoundTexture own[] = {{MainTex, _passColor},
                                {DepthTexture, view.camera->DepthTexture() ? _passDepth : _white}};
    ApplyProperties(*program, nullptr, material.Values(), nullptr, own, 2);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

namespace {

// What the light's shadow depends on besides its casters.
uint64_t Mix(uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

bool CastsShadowOf(const Renderer& renderer, const glm::vec3& lightPosition, float range) {
    const Bounds b = renderer.WorldBounds();
    if (glm::distance(lightPosition, b.center) - glm::length(b.extents) > range) return false;
    // A mesh around the light (its lamp, its glass) would shadow everything it lights.
    const glm::vec3 d = glm::abs(lightPosition - b.center);
    return !(d.x <= b.extents.x && d.y <= b.extents.y && d.z <= b.extents.z);
}

}  // namespace

void GlesRenderBackend::PrepareShadows(const RenderFrame& frame) {
    int spots = 0, points = 0;
    for (Light* light : frame.lights) {
        if (!light->Shadows()) continue;
        const bool cube = light->Type() == LightType::Point;
        int& used = cube ? points : spots;
        if (used == ShadowMapsPerKind) continue;
        // Keep the map this light had last frame when there is one, so it need not be redrawn.
        ShadowMap* map = nullptr;
        for (auto& m : _shadows)
            if (m->cube == cube && m->light == light && m->usedInFrame != _frameNumber)
                map = m.get();
        if (!map)
            for (auto& m : _shadows)
                if (m->cube == cube && m->usedInFrame + 1 < _frameNumber) {
                    map = m.get();
                    break;
                }
        if (!map) {
            _shadows.push_back(std::make_unique<ShadowMap>());
            map = _shadows.back().get();
            map->cube = cube;
            const int size = cube ? PointShadowSize : SpotShadowSize;
            const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            glGenTextures(1, &map->texture);
            glBindTexture(target, map->texture);
            if (cube) {
                for (int face = 0; face < 6; ++face)
                    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0,
                                 GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                                 GL_UNSIGNED_INT, nullptr);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0,
                             GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            }
            SetTargetSampling(target, GL_LINEAR);
            if (cube) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &map->framebuffer);
        }
        ++used;
        map->usedInFrame = _frameNumber;
        if (map->light != light) map->drawn = false;
        map->light = light;

        // Redrawn only when what it shows changed: the light's placement and reach, and the
        // casters in reach with their poses and meshes.
        const glm::vec3 position = light->GetTransform().Position();
        uint64_t h = 1469598103934665603ull;
        const glm::vec3 forward = light->GetTransform().Forward();
        const float shape[2] = {light->Range(), light->SpotAngle()};
        h = Mix(h, &position, sizeof position);
        h = Mix(h, &forward, sizeof forward);
        h = Mix(h, shape, sizeof shape);
        for (Renderer* renderer : frame.renderers) {
            auto* meshRenderer = AsMesh(renderer);
            if (!meshRenderer || !meshRenderer->Mesh()) continue;
            if (!CastsShadowOf(*renderer, position, light->Range())) continue;
            const glm::mat4 model = renderer->GetTransform().LocalToWorld();
            const MeshData* mesh = meshRenderer->Mesh().get();
            h = Mix(h, &renderer, sizeof renderer);
            h = Mix(h, &mesh, sizeof mesh);
            h = Mix(h, &model, sizeof model);
        }
        if (map->drawn && map->signature == h) continue;
        map->signature = h;
        DrawShadowMap(frame, *map);
        map->drawn = true;
        ++_shadowMapsDrawn;
    }
}

GlesRenderBackend::Program* GlesRenderBackend::ShadowProgram() {
    return FindProgram("ShadowDepth", Variant{});
}

void GlesRenderBackend::DrawShadowMap(const RenderFrame& frame, ShadowMap& map) {
    Program* program = ShadowProgram();
    if (!program) return;
    const Light& light = *map.light;
    const glm::vec3 position = light.GetTransform().Position();
    const float range = std::max(light.Range(), 0.1f);
    const float near = std::clamp(range * 0.01f, 0.02f, 0.2f);
    const int size = map.cube ? PointShadowSize : SpotShadowSize;
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glViewport(0, 0, size, size);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces: thin single-sided meshes (planes, quads) cast too; the offset keeps the lit
    // surfaces out of their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program->id);

    auto drawCasters = [&](const glm::mat4& viewProjection) {
        glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        // Only the casters the map's view holds (a cube face sees a sixth of the light's reach):
        // a software rasteriser runs the vertices of every mesh it is given, only to clip them.
        const Frustum seen(viewProjection);
        for (Renderer* renderer : frame.renderers) {
            auto* meshRenderer = AsMesh(renderer);
            if (!meshRenderer || !meshRenderer->Mesh() || meshRenderer->Mesh()->indices.empty())
                continue;
            if (!CastsShadowOf(*renderer, position, range)) continue;
            if (!seen.Intersects(renderer->WorldBounds())) continue;
            const glm::mat4 model = renderer->GetTransform().LocalToWorld();
            glUniformMatrix4fv(program->model, 1, GL_FALSE, &model[0][0]);
            const GpuMesh* gpu = FindMesh(meshRenderer->Mesh());
            glBindVertexArray(gpu->vao);
            glDrawElements(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr);
        }
    };

    if (map.cube) {
        // The cube's faces as GL samples them by direction.
        static const glm::vec3 targets[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                             {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        static const glm::vec3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1},
                                         {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
        const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, near, range);
        for (int face = 0; face < 6; ++face) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), map.texture, 0);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawCasters(projection * glm::lookAt(position, position + targets[face], ups[face]));
        }
        // Normal offset and tap spread grow with distance: a texel covers 2 / size of the face
        // at unit distance.
        map.params = {near, range, 1.5f * 2.0f / float(size), 1.0f / float(size)};
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
        glClear(GL_DEPTH_BUFFER_BIT);
        const glm::vec3 forward = light.GetTransform().Forward();
        const glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const float angle = glm::clamp(light.SpotAngle() + 4.0f, 2.0f, 170.0f);
        const glm::mat4 viewProjection = glm::perspective(glm::radians(angle), 1.0f, near, range) *
                                         glm::lookAt(position, position + forward, up);
        drawCasters(viewProjection);
        const glm::mat4 toUnit = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                 glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        map.matrix = toUnit * viewProjection;
        const float texelAtUnit = 2.0f * std::tan(glm::radians(angle) * 0.5f) / float(size);
        map.params = {1.0f / float(size), 1.5f * texelAtUnit, 0.0f, 0.0f};
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

bool GlesRenderBackend::FinalPassWanted() const {
    static const int FinalPass = ShaderProperty::Id("_FinalPass");
    return Shader::Globals().FindFloat(FinalPass).value_or(0.0f) > 0.0f;
}

void GlesRenderBackend::EnsureFinalTarget(glm::ivec2 size) {
    if (_finalFramebuffer && size == _finalSize) return;
    if (!_finalFramebuffer) {
        glGenFramebuffers(1, &_finalFramebuffer);
        glGenTextures(1, &_finalColor);
        glGenRenderbuffers(1, &_finalDepth);
    }
    _finalSize = size;
    glBindTexture(GL_TEXTURE_2D, _finalColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear: FXAA reads between texels.
    SetTargetSampling(GL_TEXTURE_2D, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, _finalDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, _finalFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _finalColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _finalDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("the image for the final pass cannot be made; the frame draws nothing useful");
}

void GlesRenderBackend::DrawFinalPass(const RenderFrame& frame, glm::ivec2 source, bool effects) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    static const Material material("Final", "Final");
    static const int AntiAliasing = ShaderProperty::Id("_AntiAliasing");
    static const int Vignette = ShaderProperty::Id("_Vignette");
    static const int Grain = ShaderProperty::Id("_Grain");
    // Without a RenderSettings the globals may still hold a former level's effects.
    auto strength = [effects](int id) {
        return effects ? Shader::Globals().FindFloat(id).value_or(0.0f) : 0.0f;
    };
    Variant variant;
    variant.scaled = source != glm::ivec2(frame.width, frame.height);
    // Scaling up filters the edges already, and FXAA would cost as much per pixel as at scale 1.
    variant.antiAliasing = !variant.scaled && strength(AntiAliasing) > 0.5f;
    variant.vignette = strength(Vignette) > 0.0f;
    variant.grain = strength(Grain) > 0.0f;
    Program* program = FindProgram("Final", variant);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    if (!program) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program->id);
    if (program->texelSize >= 0)
        glUniform2f(program->texelSize, 1.0f / float(source.x), 1.0f / float(source.y));
    if (program->sourceScale >= 0)
        glUniform2f(program->sourceScale, float(source.x) / float(std::max(frame.width, 1)),
                    float(source.y) / float(std::max(frame.height, 1)));
    if (program->frameNumber >= 0) glUniform1f(program->frameNumber, float(_frameNumber % 4096u));
    const BoundTexture own[] = {{MainTex, _finalColor}};
    ApplyProperties(*program, nullptr, material.Values(), nullptr, own, 1);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

// Writes the window's current contents to a PNG, so a frame must have been drawn first. It returns
// an error text for an empty target, and otherwise whatever WritePng reports.
std::string GlesRenderBackend::Screenshot(const std::string& path) {
    glm::ivec2 size = _targetSize();
    if (size.x <= 0 || size.y <= 0) return "cannot write " + path + ": nothing is drawn";
    Image image(size.x, size.y);
    std::vector<uint8_t> raw(image.Pixels().size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom; images start at the top. The window has no alpha to keep.
    const std::size_t row = std::size_t(size.x) * 4;
    // With 3 rows, image row 0 comes from GL row 2, the reverse of the flip FindTexture makes when
    // loading.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(raw.begin() + std::ptrdiff_t(std::size_t(size.y - 1 - y) * row), row,
                    image.Pixels().begin() + std::ptrdiff_t(std::size_t(y) * row));
    // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on; setting it to 255 makes the
    // picture opaque.
    for (std::size_t i = 3; i < image.Pixels().size(); i += 4) image.Pixels()[i] = 255;
    return image.WritePng(path);
}

}  // namespace Engine
