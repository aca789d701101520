#pragma once
// Where the render service finds its files (materials, meshes, textures, shaders): paths in
// levels and materials are relative to one assets folder, and nothing may reach outside it.

#include <string>

namespace Engine {

class RenderAssets {
public:
    static void SetRoot(std::string assetsDir);
    static const std::string& Root();
    // The file for a relative asset path, or empty with `outError` set when the path is empty,
    // absolute or climbs out of the assets folder.
    static std::string Resolve(const std::string& relativePath, std::string& outError);
};

}  // namespace Engine
