/*
 * Keeps the assets folder in the current Services and turns relative asset paths into file paths
 * under it. Resolve works on the path's text alone and does not touch the disk, so the path of a
 * missing file still resolves.
 */
#include "engine/render/RenderAssets.h"

#include <filesystem>

#include "engine/scene/Services.h"
#include "engine/text/Utf8.h"

namespace Engine {

namespace {
struct Root {
    std::string folder = "assets";
};
std::string& RootSlot() { return Services::Current().Get<Root>().folder; }
}  // namespace

void RenderAssets::SetRoot(std::string assetsDir) { RootSlot() = std::move(assetsDir); }
const std::string& RenderAssets::Root() { return RootSlot(); }

std::string RenderAssets::Resolve(const std::string& relativePath, std::string& outError) {
    namespace fs = std::filesystem;
    if (relativePath.empty()) {
        outError = "empty asset path";
        return {};
    }
    // The file system would stop at the NUL and open the file named by the bytes before it.
    if (relativePath.find('\0') != std::string::npos) {
        outError = "asset path \"" + Utf8::Escape(relativePath) + "\" holds a NUL byte";
        return {};
    }
    fs::path path(relativePath);
    // The slash tests matter on Windows, where "/x" has no drive and so is not absolute, yet
    // joining it would discard the assets folder.
    if (path.is_absolute() || relativePath.front() == '/' || relativePath.front() == '\\') {
        outError = "asset path \"" + relativePath + "\" must be relative to the assets folder";
        return {};
    }
    // Whole parts are compared: "a/../b" is refused although it ends up inside, while "a..b"
    // passes.
    for (const auto& part : path)
        if (part == "..") {
            outError = "asset path \"" + relativePath + "\" leaves the assets folder";
            return {};
        }
    return (fs::path(RootSlot()) / path).string();
}

}  // namespace Engine
