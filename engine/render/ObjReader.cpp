#include "engine/render/ObjReader.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

namespace Engine {

namespace {

// The statements tinyobjloader reports one callback each for, so a fault can be traced back
// to its line by counting.
enum class Statement { Position, Normal, Uv, Face };

// What the callbacks build. tinyobjloader tokenises; indices, their range and the corners are
// ours, checked as each face arrives (OBJ indices are relative to what came before the face).
struct Reading {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    MeshData* mesh = nullptr;
    std::map<std::tuple<std::size_t, long, long>, uint32_t> corners;
    bool needsFlatNormals = false;
    std::size_t faces = 0;

    // The first fault: which statement (by kind and count), which corner of a face, and why.
    bool failed = false;
    Statement statement = Statement::Position;
    std::size_t ordinal = 0;
    int corner = -1;
    std::string why;

    void Fail(Statement kind, std::size_t index, int faultyCorner, std::string reason) {
        if (failed) return;
        failed = true;
        statement = kind;
        ordinal = index;
        corner = faultyCorner;
        why = std::move(reason);
    }
};

bool Finite(float a, float b, float c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

void OnPosition(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
                tinyobj::real_t) {
    auto& r = *static_cast<Reading*>(data);
    if (!Finite(x, y, z))
        r.Fail(Statement::Position, r.positions.size(), -1, "a number out of range");
    r.positions.emplace_back(-x, y, z);  // right-handed file, left-handed engine
}

void OnNormal(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z) {
    auto& r = *static_cast<Reading*>(data);
    if (!Finite(x, y, z)) r.Fail(Statement::Normal, r.normals.size(), -1, "a number out of range");
    r.normals.emplace_back(-x, y, z);
}

void OnUv(void* data, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
    auto& r = *static_cast<Reading*>(data);
    if (!Finite(u, v, 0.0f)) r.Fail(Statement::Uv, r.uvs.size(), -1, "a number out of range");
    r.uvs.emplace_back(u, v);
}

// OBJ indices count from 1, negatives back from the last one read; 0 means "not given".
bool ToIndex(int raw, std::size_t count, std::size_t& out) {
    long index = raw > 0 ? long(raw) - 1 : static_cast<long>(count) + raw;
    if (raw == 0 || index < 0 || static_cast<std::size_t>(index) >= count) return false;
    out = static_cast<std::size_t>(index);
    return true;
}

void OnFace(void* data, tinyobj::index_t* indices, int count) {
    auto& r = *static_cast<Reading*>(data);
    const std::size_t face = r.faces++;
    if (r.failed) return;
    if (count < 3) return r.Fail(Statement::Face, face, -1, "a face needs at least three corners");
    std::vector<uint32_t> corners;
    for (int i = 0; i < count; ++i) {
        const tinyobj::index_t& raw = indices[i];
        std::size_t p = 0, t = 0, n = 0;
        if (raw.vertex_index == 0) return r.Fail(Statement::Face, face, i, "bad face corner");
        if (!ToIndex(raw.vertex_index, r.positions.size(), p))
            return r.Fail(Statement::Face, face, i, "vertex index out of range in");
        if (raw.texcoord_index != 0 && !ToIndex(raw.texcoord_index, r.uvs.size(), t))
            return r.Fail(Statement::Face, face, i, "texture index out of range in");
        if (raw.normal_index != 0 && !ToIndex(raw.normal_index, r.normals.size(), n))
            return r.Fail(Statement::Face, face, i, "normal index out of range in");
        const long tKey = raw.texcoord_index != 0 ? static_cast<long>(t) : -1;
        const long nKey = raw.normal_index != 0 ? static_cast<long>(n) : -1;
        if (nKey < 0) r.needsFlatNormals = true;
        auto key = std::make_tuple(p, tKey, nKey);
        auto it = r.corners.find(key);
        if (it == r.corners.end()) {
            MeshData& mesh = *r.mesh;
            mesh.positions.push_back(r.positions[p]);
            mesh.normals.push_back(nKey >= 0 ? r.normals[n] : glm::vec3(0.0f));
            mesh.uvs.push_back(tKey >= 0 ? r.uvs[t] : glm::vec2(0.0f));
            it = r.corners.emplace(key, static_cast<uint32_t>(mesh.positions.size() - 1)).first;
        }
        corners.push_back(it->second);
    }
    // Mirroring x flipped the winding; reversing the corner order restores it. Polygons are fanned.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        r.mesh->indices.insert(r.mesh->indices.end(), {corners[0], corners[i + 1], corners[i]});
}

// Finds the line of a fault the way tinyobjloader reads lines ('\n', "\r\n" or a lone '\r' ends
// one; leading blanks are skipped; a face counts only with something after its tag). Returns the
// line number and its text.
std::pair<int, std::string_view> LineOf(std::string_view text, Statement statement,
                                        std::size_t ordinal) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t seen = 0;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
        std::size_t at = 0;
        while (at < line.size() && isBlank(line[at])) ++at;
        std::string_view body = line.substr(at);
        auto tagged = [&](std::string_view tag) {
            return body.size() > tag.size() && body.compare(0, tag.size(), tag) == 0 &&
                   isBlank(body[tag.size()]);
        };
        bool matches = false;
        switch (statement) {
            case Statement::Position:
                matches = tagged("v");
                break;
            case Statement::Normal:
                matches = tagged("vn");
                break;
            case Statement::Uv:
                matches = tagged("vt");
                break;
            case Statement::Face:
                matches = tagged("f") && body.find_first_not_of(" \t", 1) != std::string_view::npos;
                break;
        }
        if (matches && seen++ == ordinal) return {number, body};
    }
    return {number, {}};
}

// The corner'th blank-separated word after a face's tag.
std::string CornerText(std::string_view faceLine, int corner) {
    std::istringstream words{std::string(faceLine)};
    std::string word;
    words >> word;  // the tag
    for (int i = 0; i <= corner && words >> word;) ++i;
    return word;
}

}  // namespace

std::shared_ptr<MeshData> ObjReader::Parse(const std::string& text, const std::string& label,
                                           std::string& outError) {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = label;
    Reading reading;
    reading.mesh = mesh.get();

    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = OnPosition;
    callbacks.normal_cb = OnNormal;
    callbacks.texcoord_cb = OnUv;
    callbacks.index_cb = OnFace;
    std::istringstream in(text);
    std::string warnings, errors;
    // Groups, smoothing and materials are not read: a mesh's material comes from its renderer.
    if (!tinyobj::LoadObjWithCallback(in, callbacks, &reading, nullptr, &warnings, &errors)) {
        outError = label + ": " + errors;
        return nullptr;
    }
    if (reading.failed) {
        auto [line, lineText] = LineOf(text, reading.statement, reading.ordinal);
        outError = label + ":" + std::to_string(line) + ": " + reading.why;
        if (reading.corner >= 0) outError += " \"" + CornerText(lineText, reading.corner) + "\"";
        return nullptr;
    }
    if (mesh->indices.empty()) {
        outError = label + ": no faces";
        return nullptr;
    }
    if (reading.needsFlatNormals) {
        // Corners without a normal take the sum of their faces' normals (shared corners smooth).
        std::vector<glm::vec3> sum(mesh->positions.size(), glm::vec3(0.0f));
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            glm::vec3 n = glm::cross(mesh->positions[b] - mesh->positions[a],
                                     mesh->positions[c] - mesh->positions[a]);
            sum[a] += n;
            sum[b] += n;
            sum[c] += n;
        }
        for (std::size_t i = 0; i < sum.size(); ++i)
            if (mesh->normals[i] == glm::vec3(0.0f) && glm::dot(sum[i], sum[i]) > 0.0f)
                mesh->normals[i] = glm::normalize(sum[i]);
    }
    mesh->ComputeBounds();
    mesh->ComputeTangents();
    return mesh;
}

std::shared_ptr<MeshData> ObjReader::ReadFile(const std::string& file, const std::string& label,
                                              std::string& outError) {
    std::ifstream in(file);
    if (!in) {
        outError = "mesh file " + file + " cannot be opened";
        return nullptr;
    }
    std::stringstream text;
    // An empty file gives empty text, which Parse then reports as having no faces.
    text << in.rdbuf();
    return Parse(text.str(), label, outError);
}

}  // namespace Engine
