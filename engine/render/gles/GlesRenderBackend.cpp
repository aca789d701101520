/*
 * Draws frames with OpenGL ES 3: each view draws its opaque meshes, then its sorted sprites, then
 * an optional full-screen pass. For every renderer the lights in reach, the texture and the mesh's
 * normals pick a shader variant, which is compiled on first use and cached. Shaders, meshes and
 * textures are loaded on demand and kept until the backend is destroyed; failures are cached too,
 * so a broken asset is not retried each frame. Scratch members carry lights, the view matrix and
 * the culling mode between the drawing methods, so their call order matters. All of it needs the
 * GL context to be current.
 */
#include "engine/render/gles/GlesRenderBackend.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/gles/GlShaderStage.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

namespace {

// Caps both the lights CollectLights gathers and the count Reduce accepts, so a variant's
// LIGHT_COUNT cannot fall below the number of lights uploaded for it.
constexpr int MaxLights = 8;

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

// The value for a float, int or bool property that neither the property block, the material nor
// the globals set. Brightness needs 1 here because the general default of 0 would be applied
// otherwise.
float DefaultFloat(int id) {
    static const int Brightness = ShaderProperty::Id("_brightness");
    return id == Brightness ? 1.0f : 0.0f;
}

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

// Owns one linked GL program and the locations looked up in it. A location of -1 means the shader
// does not use that uniform; GL ignores a write to -1, so only values that cost something to work
// out or need a choice are tested first.
struct GlesRenderBackend::Program {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1;
    GLint lightCount = -1, lightPosition = -1, lightColor = -1, lightDirection = -1;
    GLint spriteColor = -1, flipX = -1, nearFar = -1;
    std::vector<Uniform> properties;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

// The source of one named shader with the programs built from it. The texts stay in memory so that
// a variant first needed in the middle of a frame can be compiled without reading the files again.
struct GlesRenderBackend::ShaderEntry {
    std::string name, vertexFile, vertexText, fragmentFile, fragmentText;
    // Which defines the sources mention, so which variants they have.
    bool perLightCount = false, perSpotCount = false, optionalTexture = false, sided = false,
         smoothing = false;
    // By Variant::Key(); a null entry failed to build (logged once per shader).
    std::map<int, std::unique_ptr<Program>> programs;
    // Shared by all variants, so a shader whose variants all fail logs one error, not one for each
    // light count.
    bool reported = false;

    // `wanted` reduced to what the shader tells apart.
    Variant Reduce(Variant wanted) const {
        // Switches the shader never mentions get a fixed value, so requests that differ just in
        // those share a key and a program. For a shader that mentions only LIGHT_COUNT, 3 lights
        // with 1 spot and 3 lights with none both become 3 lights, 0 spots, textured, two-sided,
        // smooth.
        Variant v;
        v.lights = perLightCount ? std::clamp(wanted.lights, 0, MaxLights) : 0;
        // Spots are counted within the lights, hence the upper bound of v.lights. A shader that
        // mentions SPOT_COUNT without LIGHT_COUNT gets neither define.
        v.spots = perLightCount && perSpotCount ? std::clamp(wanted.spots, 0, v.lights) : 0;
        v.textured = optionalTexture ? wanted.textured : true;
        v.twoSided = sided ? wanted.twoSided : true;
        v.smooth = smoothing ? wanted.smooth : true;
        return v;
    }
    // Expects a variant that has been through Reduce. With 3 lights of which 1 is a spot, the text
    // starts with LIGHT_COUNT 3 and SPOT_COUNT 1. A shader with no switches gets an empty string,
    // and WithDefines then leaves its source untouched.
    std::string Defines(const Variant& v) const {
        std::string text;
        if (perLightCount) text += "#define LIGHT_COUNT " + std::to_string(v.lights) + "\n";
        if (perLightCount && perSpotCount)
            text += "#define SPOT_COUNT " + std::to_string(v.spots) + "\n";
        if (optionalTexture)
            text += std::string("#define MAIN_TEX ") + (v.textured ? "1\n" : "0\n");
        if (sided) text += std::string("#define TWO_SIDED ") + (v.twoSided ? "1\n" : "0\n");
        if (smoothing) text += std::string("#define SMOOTH_NORMALS ") + (v.smooth ? "1\n" : "0\n");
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

// Makes no GL calls; everything that can fail happens in Create, which can report an error.
GlesRenderBackend::GlesRenderBackend(std::function<glm::ivec2()> targetSize)
    : _targetSize(std::move(targetSize)) {}

// On failure it returns null with outError set, and the unique_ptr destroys whatever had been made
// up to then.
std::unique_ptr<GlesRenderBackend> GlesRenderBackend::Create(std::function<glm::ivec2()> targetSize,
                                                             std::string& outError) {
    std::unique_ptr<GlesRenderBackend> backend(new GlesRenderBackend(std::move(targetSize)));
    // The built-in shaders must build; Lit is checked in its commonest form (one point light, no
    // texture, one-sided), its other variants are built when first drawn.
    for (const char* builtIn : {"Lit", "Sprite"}) {
        // Passing outError sends a missing file's message to the caller instead of the log.
        ShaderEntry* shader = backend->FindShader(builtIn, &outError);
        if (!shader) return nullptr;
        const Variant variant = shader->Reduce({1, 0, false, false, false});
        auto program = backend->Build(*shader, variant, outError);
        if (!program) return nullptr;
        // Stored under the reduced key, the same one FindProgram computes, so the first matching
        // draw finds it without compiling again.
        shader->programs[variant.Key()] = std::move(program);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &backend->_white);
    glBindTexture(GL_TEXTURE_2D, backend->_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps. This texture has a single level, so without a
    // plain filter it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A bound sampler object overrides the filter and wrap settings of the texture itself. One
    // cached texture can therefore repeat on a mesh and clamp on a sprite, where repeating would
    // bleed the opposite edge in.
    glGenSamplers(1, &backend->_clampSampler);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(backend->_clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // DrawPostPass binds this array, which has no attributes enabled, so its draw does not depend
    // on the buffers of the last mesh.
    glGenVertexArrays(1, &backend->_emptyVao);
    return backend;
}

GlesRenderBackend::~GlesRenderBackend() {
    _shaders.clear();
    _meshes.clear();
    // An entry of 0 marks a file that failed to load and owns no GL texture.
    for (auto& [path, texture] : _textures)
        if (texture) glDeleteTextures(1, &texture);
    if (_white) glDeleteTextures(1, &_white);
    if (_clampSampler) glDeleteSamplers(1, &_clampSampler);
    if (_passFramebuffer) glDeleteFramebuffers(1, &_passFramebuffer);
    if (_passColor) glDeleteTextures(1, &_passColor);
    if (_passDepth) glDeleteTextures(1, &_passDepth);
    if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
}

// Returns null for a shader that cannot be loaded. The null is stored as well, so later calls
// return at once and the error is reported a single time. The pointer stays valid while the cache
// holds the entry.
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
        // A shader may consist of a fragment file alone; it is then paired with the shared
        // full-screen vertex shader, which suits the passes DrawPostPass draws.
        if (std::ifstream probe(shader->vertexFile); !probe)
            shader->vertexFile = RenderAssets::Resolve("shaders/FullScreen.vert", error);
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
        // A plain text search over both stages, so a word inside a GLSL comment counts as well. A
        // false match costs extra variants but the define it adds is harmless to code that ignores
        // it.
        auto mentions = [&](const char* word) {
            return shader->vertexText.find(word) != std::string::npos ||
                   shader->fragmentText.find(word) != std::string::npos;
        };
        shader->perLightCount = mentions("LIGHT_COUNT");
        shader->perSpotCount = mentions("SPOT_COUNT");
        shader->optionalTexture = mentions("MAIN_TEX");
        shader->sided = mentions("TWO_SIDED");
        shader->smoothing = mentions("SMOOTH_NORMALS");
    }
    return _shaders.emplace(name, std::move(shader)).first->second.get();
}

// Compiles and links one variant, then records where its uniforms are. Null means failure, with
// the reason in outError. It leaves the new program in use, so drawing code must select its own
// program afterwards.
std::unique_ptr<GlesRenderBackend::Program> GlesRenderBackend::Build(const ShaderEntry& shader,
                                                                     const Variant& variant,
                                                                     std::string& outError) {
    const std::string defines = shader.Defines(variant);
    const std::string& name = shader.name;
    const std::string& vertexFile = shader.vertexFile;
    const std::string& fragmentFile = shader.fragmentFile;
    GLuint vs =
        CompileShaderStage(GL_VERTEX_SHADER, WithDefines(shader.vertexText, defines), vertexFile, outError);
    if (!vs) return nullptr;
    GLuint fs = CompileShaderStage(GL_FRAGMENT_SHADER, WithDefines(shader.fragmentText, defines), fragmentFile,
                        outError);
    if (!fs) {
        // LinkShaderProgram takes over both stages, but it is not reached here, so the vertex
        // stage has to be deleted by hand.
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

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // glUniform1i writes to the program in use, so this must come before the sampler units are
    // assigned in the loop.
    glUseProgram(id);
    for (GLint i = 0; i < count; ++i) {
        char uniformName[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof uniformName, nullptr, &size, &type,
                           uniformName);
        // A leading underscore marks a material property; the names starting with "u" above are
        // set by the backend itself. Arrays are left out because ApplyProperties sets a single
        // value for each entry.
        if (uniformName[0] != '_' || size != 1) continue;
        Uniform u;
        u.property = ShaderProperty::Id(uniformName);
        u.location = glGetUniformLocation(id, uniformName);
        u.type = type;
        if (type == GL_SAMPLER_2D) {
            // Samplers are numbered in the order GL lists them, so two of them get units 0 and 1.
            // The assignment is stored in the program, and a draw then only has to bind textures
            // to those units.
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

// Uploads a mesh the first time it is drawn and then finds it by the address of its data. The mesh
// must not be null. Holding a shared pointer to the source stops that address from being reused by
// another mesh while the entry exists.
const GlesRenderBackend::GpuMesh* GlesRenderBackend::FindMesh(
    const std::shared_ptr<const MeshData>& mesh) {
    auto it = _meshes.find(mesh.get());
    if (it != _meshes.end()) return it->second.get();
    auto gpu = std::make_unique<GpuMesh>();
    gpu->source = mesh;
    // Interleaved: position, normal, uv.
    std::vector<float> data;
    // Eight floats make a 32-byte vertex: position at byte 0, normal at 12, uv at 24. The
    // attribute pointers below must match this layout.
    data.reserve(mesh->positions.size() * 8);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3& p = mesh->positions[i];
        // Short normal or uv arrays are filled up with an upward normal and a zero uv, so each
        // vertex keeps its full eight floats.
        glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &gpu->vao);
    // The vertex array must be bound before the index buffer and the attributes, because it
    // records both. DrawRenderer later binds just this array.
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
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding cannot replace the one recorded for this mesh.
    glBindVertexArray(0);
    gpu->count = static_cast<GLsizei>(mesh->indices.size());
    auto normal = [&](uint32_t i) {
        return i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
    };
    // Stops at the first triangle whose corner normals differ; the comparison is exact. The
    // missing-normal rule matches the upload above, so a mesh without normals counts as flat.
    // DrawRenderer asks for smooth normals only when this ends up false.
    for (std::size_t t = 0; gpu->flat && t + 2 < mesh->indices.size(); t += 3) {
        const glm::vec3 n = normal(mesh->indices[t]);
        gpu->flat = normal(mesh->indices[t + 1]) == n && normal(mesh->indices[t + 2]) == n;
    }
    return _meshes.emplace(mesh.get(), std::move(gpu)).first->second.get();
}

// Loads a texture once per path. A failed load is cached as 0 and returned as _white, so a caller
// can tell "nothing usable" by comparing the result with _white.
unsigned GlesRenderBackend::FindTexture(const std::string& path) {
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second ? it->second : _white;
    std::string error;
    std::string file = RenderAssets::Resolve(path, error);
    Image image;
    if (!file.empty()) image = Image::ReadPng(file, error);
    GLuint texture = 0;
    if (image.Width() > 0) {
        // Images are stored top row first; texture coordinates start at the bottom.
        std::vector<uint8_t> flipped(image.Pixels().size());
        // Four bytes per pixel. In an image 3 rows high, row 0 is copied to row 2, row 1 stays and
        // row 2 goes to row 0.
        const std::size_t row = std::size_t(image.Width()) * 4;
        for (int y = 0; y < image.Height(); ++y)
            std::copy_n(image.Pixels().begin() + std::ptrdiff_t(y * row), row,
                        flipped.begin() + std::ptrdiff_t((image.Height() - 1 - y) * row));
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, flipped.data());
        // Needed by the mipmapped filter set next; without the smaller levels the texture would be
        // incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        Log::Error("texture \"" + path + "\" is not usable, drawing white instead: " + error);
    }
    _textures.emplace(path, texture);
    return texture ? texture : _white;
}

// Sets every property the program reads, for one draw. Values are sought in the property block,
// then the material, then the globals, then the defaults. All are written each time, since a
// program keeps its uniforms and would otherwise show those of the previous renderer. The program
// must already be in use.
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
                // Integers and bools are stored as floats as well. The cast further down drops the
                // fraction, so 2.9 arrives as 2 and 0.5 as false.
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
                glm::vec4 value = v.value_or(DefaultColor(u.property));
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
                // Textures the backend made itself, such as a pass's colour and depth, come before
                // any path from the block or the material.
                for (int i = 0; i < ownCount; ++i)
                    if (own[i].property == u.property) made = &own[i];
                if (made) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D, made->texture);
                    // Unbinds a sampler that an earlier sprite may have left on this unit, so the
                    // texture's own filter and wrap settings apply.
                    glBindSampler(unit, 0);
                    break;
                }
                const std::string* path = block ? block->FindTexture(u.property) : nullptr;
                if (!path) path = material.FindTexture(u.property);
                // The sprite's own image stands in for _MainTex only when the block and the
                // material name none, but it wins over a global one. DrawRenderer repeats this
                // order to choose the variant, so the two must be changed together.
                if (!path && spriteTexture && u.property == MainTex && !spriteTexture->empty())
                    path = spriteTexture;
                if (!path) path = globals.FindTexture(u.property);
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, path ? FindTexture(*path) : _white);
                glBindSampler(unit, spriteTexture ? _clampSampler : 0);
                break;
            }
            default:
                break;
        }
    }
}

// Fills _lightScratch for one renderer and returns how many of its entries are spots. UploadLights
// reads the list afterwards, so nothing may collect for another renderer in between.
int GlesRenderBackend::CollectLights(const RenderFrame& frame, const Renderer& renderer) {
    // The first lights, in collection order, whose range reaches the renderer's box; the point
    // lights first, then the spots (the sum does not care, the variants' loops do).
    const Bounds bounds = renderer.WorldBounds();
    // Half the box's diagonal, so the test uses the sphere around the box. With extents (1, 2, 2)
    // the radius is 3, and a light 10 away is taken if its range is at least 7. A light near a
    // face may be taken without quite touching the box.
    const float boxRadius = glm::length(bounds.extents);
    _lightScratch.clear();
    int taken = 0, spots = 0;
    for (Light* light : frame.lights) {
        if (taken == MaxLights) break;
        glm::vec3 position = light->GetTransform().Position();
        if (glm::distance(position, bounds.center) - boxRadius > light->Range()) continue;
        glm::vec3 colour = glm::vec3(light->Color()) * light->Intensity();
        glm::vec3 direction = light->GetTransform().Forward();
        // Keeps the division by the squared range finite for a light with no range.
        const float range = std::max(light->Range(), 1e-4f);
        // A spot's edge softens from the cone's half angle a quarter of the way to its axis:
        // smoothstep(cosOuter, cosInner, cosAngle) as clamp(cosAngle * scale + bias).
        float scale = 0.0f, bias = 1.0f;
        if (light->Type() == LightType::Spot) {
            // For a 60 degree spot cosOuter is about 0.866 and cosInner 0.8995, giving a scale
            // near 29.9 and a bias near -25.9: 0 at the cone's edge and clamped to 1 from cosInner
            // inwards. The clamp on the angle keeps the two cosines apart, so the division below
            // is not by zero. Point lights keep scale 0 and bias 1, which is full strength in
            // every direction.
            float cosOuter =
                std::cos(glm::clamp(light->SpotAngle(), 1.0f, 179.0f) * 0.5f * Math::Deg2Rad);
            float cosInner = cosOuter + (1.0f - cosOuter) * 0.25f;
            scale = 1.0f / (cosInner - cosOuter);
            bias = -cosOuter * scale;
        }
        // The spare fourth components carry the falloff and cone terms: position.w is one over the
        // squared range (0.01 for a range of 10), color.w the bias and direction.w the scale.
        LightSlot slot{glm::vec4(position, 1.0f / (range * range)), glm::vec4(colour, bias),
                       glm::vec4(direction, scale)};
        if (light->Type() == LightType::Spot) {
            _lightScratch.push_back(slot);
            ++spots;
        } else {
            // Inserts before the spots gathered so far. Spot A, point B, spot C, point D end up as
            // B, D, A, C, so each kind keeps its collection order.
            _lightScratch.insert(_lightScratch.end() - spots, slot);
        }
        ++taken;
    }
    return spots;
}

// Sends the lights last gathered by CollectLights to the program in use, which must be the one
// passed in.
void GlesRenderBackend::UploadLights(const Program& program) {
    GLsizei n = static_cast<GLsizei>(_lightScratch.size());
    if (program.lightCount >= 0) glUniform1i(program.lightCount, n);
    if (n == 0 || program.lightPosition < 0) return;
    std::vector<glm::vec4>& packed = _lightPacked;
    // One buffer holds three runs of n vectors: with 2 lights, positions are at 0 and 1, colours
    // at 2 and 3, directions at 4 and 5. The member is reused so that a draw does not allocate
    // once it has grown.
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
}

// Draws one mesh or sprite: find its mesh, collect its lights, choose the variant, then upload and
// draw. It relies on Draw having set _viewProjection, _twoSided and the matching blend and cull
// state. A renderer without triangles or without a usable program is skipped.
void GlesRenderBackend::DrawRenderer(const RenderFrame& frame, const RenderView& /*view*/,
                                     Renderer& renderer) {
    static const Material defaultMaterial("Default");
    auto* sprite = dynamic_cast<SpriteRenderer*>(&renderer);
    const Material& material =
        renderer.SharedMaterial() ? *renderer.SharedMaterial() : defaultMaterial;
    // A sprite without a material gets the Sprite shader, while its property values still come
    // from the default material.
    std::string shaderName =
        sprite && !renderer.SharedMaterial() ? "Sprite" : material.ShaderName();
    const ShaderValues* block = renderer.HasPropertyBlock() ? &renderer.Block().Values() : nullptr;
    const std::string* spriteTexture = sprite ? &sprite->Sprite() : nullptr;

    std::shared_ptr<const MeshData> mesh;
    glm::mat4 model = renderer.GetTransform().LocalToWorld();
    if (sprite) {
        std::string error;
        mesh = MeshLibrary::Get(MeshSource{MeshKind::Quad, 0, {}}, error);
        // All sprites share one quad. The size is multiplied on the right, so it applies in the
        // sprite's own space before its rotation and position.
        model = model * glm::scale(glm::mat4(1.0f), glm::vec3(sprite->Size(), 1.0f));
    } else if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(&renderer)) {
        mesh = meshRenderer->Mesh();
    }
    if (!mesh || mesh->indices.empty()) return;

    // The variant: the lights that reach the renderer, and whether there is a texture to read
    // (worked out for every shader, since a broken one is drawn with Lit).
    static const int MainTex = ShaderProperty::Id("_MainTex");
    Variant variant;
    // Must run before the line below, which counts the lights this call leaves in _lightScratch.
    variant.spots = CollectLights(frame, renderer);
    variant.lights = static_cast<int>(_lightScratch.size());
    variant.twoSided = _twoSided;
    const std::string* path = block ? block->FindTexture(MainTex) : nullptr;
    if (!path) path = material.Values().FindTexture(MainTex);
    if (!path && spriteTexture && !spriteTexture->empty()) path = spriteTexture;
    if (!path) path = Shader::Globals().FindTexture(MainTex);
    // A file that failed to load comes back as _white and counts as no texture, so the variant
    // without a texture read is used.
    variant.textured = path && FindTexture(*path) != _white;
    const GpuMesh* gpu = FindMesh(mesh);
    variant.smooth = !gpu->flat;
    Program* program = FindProgram(shaderName, variant);
    if (!program) return;

    glUseProgram(program->id);
    glUniformMatrix4fv(program->model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &_viewProjection[0][0]);
    if (program->normalMatrix >= 0) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1,
        // 1) multiplies them by (0.5, 1, 1). It is worked out only for shaders that read it.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    }
    UploadLights(*program);
    if (sprite) {
        glm::vec4 c = sprite->Color();
        if (program->spriteColor >= 0) glUniform4f(program->spriteColor, c.r, c.g, c.b, c.a);
        if (program->flipX >= 0) glUniform1f(program->flipX, sprite->FlipX() ? 1.0f : 0.0f);
    }
    ApplyProperties(*program, block, material.Values(), spriteTexture);

    glBindVertexArray(gpu->vao);
    // The null pointer is an offset of 0 into the index buffer that the vertex array recorded.
    glDrawElements(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr);
}

// Draws all views of a frame in order. The GL state is set from scratch at the start, so nothing
// is assumed about what ran before.
void GlesRenderBackend::Draw(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind their front faces so that they appear clockwise on screen (see MeshData.h).
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Leaves a black image when there are no views.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    bool first = true;
    for (const RenderView& view : frame.views) {
        glm::vec4 background = view.camera->BackgroundColor();
        glClearColor(background.r, background.g, background.b, background.a);
        // The sprites of the previous view turned depth writes off, and glClear obeys that mask:
        // without this line the depth would not be cleared.
        glDepthMask(GL_TRUE);
        const bool pass = view.camera->PostPass() != nullptr;
        if (pass) {
            // Must come before the bind, as it may create the framebuffer or give it new storage.
            EnsurePassTarget({frame.width, frame.height});
            glBindFramebuffer(GL_FRAMEBUFFER, _passFramebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // The first camera clears the whole image; later ones draw over it with fresh depth.
            glClear(first ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
        }
        // Cleared even when this view has a full-screen pass, so that a following camera without
        // one draws over the result and does not wipe it.
        first = false;
        _viewProjection = view.projection * view.view;

        // Opaque meshes first, then sprites back to front with blending.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        std::vector<std::pair<float, Renderer*>>& sprites = _sprites;
        sprites.clear();
        for (std::size_t index : view.visible) {
            Renderer* renderer = frame.renderers[index];
            if (dynamic_cast<SpriteRenderer*>(renderer)) {
                glm::vec3 local =
                    glm::vec3(view.view * glm::vec4(renderer->GetTransform().Position(), 1.0f));
                // The view-space z serves as the distance; the sort below puts the largest first.
                sprites.emplace_back(local.z, renderer);
                continue;
            }
            _twoSided = false;
            DrawRenderer(frame, view, *renderer);
        }
        // Farthest first; equal distances keep their order (insertion sort, no allocation).
        for (std::size_t i = 1; i < sprites.size(); ++i)
            for (std::size_t j = i; j > 0 && sprites[j - 1].first < sprites[j].first; --j)
                std::swap(sprites[j - 1], sprites[j]);
        // Sprites still test depth, so opaque meshes hide them, but they do not write it, so
        // overlapping sprites blend instead of cutting each other out. Culling is off so that they
        // show from both sides, and _twoSided tells the shader the same.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        _twoSided = true;
        for (auto& [depth, renderer] : sprites) DrawRenderer(frame, view, *renderer);
        // Runs last because it reads the finished image of this view, sprites included.
        if (pass) DrawPostPass(view);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);

    if (GLenum error = glGetError(); error != GL_NO_ERROR && !_reportedGlError) {
        _reportedGlError = true;
        Log::Error("GLES error " + std::to_string(error) +
                   " while drawing a frame (reported once)");
    }
}

// Makes the colour and depth textures that a view with a full-screen pass is drawn into. The names
// are created once; a new frame size only replaces their storage. It may return without binding
// the framebuffer, so the caller has to bind it.
void GlesRenderBackend::EnsurePassTarget(glm::ivec2 size) {
    if (_passFramebuffer && size == _passSize) return;
    if (!_passFramebuffer) {
        glGenFramebuffers(1, &_passFramebuffer);
        glGenTextures(1, &_passColor);
        glGenTextures(1, &_passDepth);
    }
    _passSize = size;
    glBindTexture(GL_TEXTURE_2D, _passColor);
    // Null data allocates the storage without filling it; Draw clears it before use.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, _passDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Depth textures read as plain values cannot be filtered linearly in ES 3, so this one has to
    // use nearest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, _passFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _passColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _passDepth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(
            "the image for a camera's full-screen pass cannot be made; the pass draws nothing "
            "useful");
}

// Draws the image in _passColor to the window through the camera's pass material. The camera must
// have such a material, which Draw checks first.
void GlesRenderBackend::DrawPostPass(const RenderView& view) {
    static const int MainTex = ShaderProperty::Id("_MainTex");
    static const int DepthTexture = ShaderProperty::Id("_CameraDepthTexture");
    const Material& material = *view.camera->PostPass();
    Program* program = FindProgram(material.ShaderName(), Variant{});
    // A texture must not be read while it is attached to the framebuffer being drawn to, so the
    // window is bound before _passColor is sampled. It also happens ahead of the early return.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!program) return;
    // The triangle should be neither rejected by the window's depth nor blended or culled. With
    // the test off, no depth is written either.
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
    // Three vertices with no attributes: the vertex shader has to derive their positions from
    // gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Draw sets blending and culling again for each view but the depth test just once per frame,
    // so only that is restored here.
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
