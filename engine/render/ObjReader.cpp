#include "engine/render/ObjReader.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace Engine {

namespace {

// Parses one "v/vt/vn" corner; missing parts are 0. OBJ indices count from 1, negatives from the
// end.
bool ParseCorner(const std::string& token, std::array<long, 3>& out) {
    out = {0, 0, 0};
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t slash = token.find('/', start);
        std::string piece =
            token.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!piece.empty()) {
            std::size_t used = 0;
            try {
                out[part] = std::stol(piece, &used);
            } catch (...) {
                return false;
            }
            if (used != piece.size() || out[part] == 0) return false;
        } else if (part == 0) {
            return false;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool ToIndex(long raw, std::size_t count, std::size_t& out) {
    long index = raw > 0 ? raw - 1 : static_cast<long>(count) + raw;
    if (index < 0 || static_cast<std::size_t>(index) >= count) return false;
    out = static_cast<std::size_t>(index);
    return true;
}

}  // namespace

std::shared_ptr<MeshData> ObjReader::Parse(const std::string& text, const std::string& label,
                                           std::string& outError) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    auto mesh = std::make_shared<MeshData>();
    mesh->name = label;
    std::map<std::tuple<std::size_t, long, long>, uint32_t> corners;
    bool needsFlatNormals = false;

    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        outError = label + ":" + std::to_string(lineNumber) + ": " + what;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string tag;
        if (!(in >> tag)) continue;
        if (tag == "v" || tag == "vn") {
            glm::vec3 v;
            if (!(in >> v.x >> v.y >> v.z))
                return fail("expected three numbers after \"" + tag + "\"");
            v.x = -v.x;  // right-handed file, left-handed engine
            (tag == "v" ? positions : normals).push_back(v);
        } else if (tag == "vt") {
            glm::vec2 uv;
            if (!(in >> uv.x >> uv.y)) return fail("expected two numbers after \"vt\"");
            uvs.push_back(uv);
        } else if (tag == "f") {
            std::vector<uint32_t> face;
            std::string token;
            while (in >> token) {
                std::array<long, 3> raw;
                if (!ParseCorner(token, raw)) return fail("bad face corner \"" + token + "\"");
                std::size_t p = 0, t = 0, n = 0;
                if (!ToIndex(raw[0], positions.size(), p))
                    return fail("vertex index out of range in \"" + token + "\"");
                if (raw[1] != 0 && !ToIndex(raw[1], uvs.size(), t))
                    return fail("texture index out of range in \"" + token + "\"");
                if (raw[2] != 0 && !ToIndex(raw[2], normals.size(), n))
                    return fail("normal index out of range in \"" + token + "\"");
                long tKey = raw[1] ? static_cast<long>(t) : -1,
                     nKey = raw[2] ? static_cast<long>(n) : -1;
                if (nKey < 0) needsFlatNormals = true;
                auto key = std::make_tuple(p, tKey, nKey);
                auto it = corners.find(key);
                if (it == corners.end()) {
                    mesh->positions.push_back(positions[p]);
                    mesh->normals.push_back(nKey >= 0 ? normals[n] : glm::vec3(0.0f));
                    mesh->uvs.push_back(tKey >= 0 ? uvs[t] : glm::vec2(0.0f));
                    it = corners.emplace(key, static_cast<uint32_t>(mesh->positions.size() - 1))
                             .first;
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            // Mirroring x flipped the winding; reversing the corner order restores it.
            for (std::size_t i = 1; i + 1 < face.size(); ++i)
                mesh->indices.insert(mesh->indices.end(), {face[0], face[i + 1], face[i]});
        }
    }
    if (mesh->indices.empty()) {
        lineNumber = 0;
        outError = label + ": no faces";
        return nullptr;
    }
    if (needsFlatNormals) {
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
    text << in.rdbuf();
    return Parse(text.str(), label, outError);
}

}  // namespace Engine
