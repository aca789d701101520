/*
 * Maps an asset path to a file under the assets folder and loads it through the loader registered
 * for its type, keeping the result for later requests.
 */
#include "engine/level/AssetCache.h"

#include <filesystem>

#include "engine/text/Utf8.h"

namespace Engine {

namespace fs = std::filesystem;

AssetCache::AssetCache(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

std::string AssetCache::Resolve(const std::string& path) const {
    if (path.empty()) throw AssetError("empty asset path");
    // The file system would stop at the NUL and open the file named by the bytes before it.
    if (path.find('\0') != std::string::npos)
        throw AssetError("asset path \"" + Utf8::Escape(path) + "\" holds a NUL byte");
    fs::path relative(path);
    // A backslash separates folders on some platforms and is a plain character on others, so it is
    // refused everywhere.
    bool escapes =
        relative.is_absolute() || relative.has_root_name() || path.find('\\') != std::string::npos;
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes)
        throw AssetError("asset path \"" + path +
                         "\" must be a relative path inside the assets folder");
    return (fs::path(_assetsDir) / relative).string();
}

std::shared_ptr<void> AssetCache::LoadAsset(std::type_index kind, const std::string& path) {
    // The type is part of the key, so one path loaded as two kinds gives two entries.
    auto key = std::make_pair(kind, path);
    if (auto found = _loaded.find(key); found != _loaded.end()) return found->second;
    auto loader = _kinds.find(kind);
    if (loader == _kinds.end())
        throw AssetError("cannot load \"" + path + "\": no loader for assets of type " +
                         kind.name());
    std::shared_ptr<void> asset = loader->second(Resolve(path), path);
    // Throwing before the emplace keeps failures out of the cache, so the next request tries
    // again.
    if (!asset) throw AssetError("cannot load \"" + path + "\"");
    _loaded.emplace(std::move(key), asset);
    return asset;
}

}  // namespace Engine
