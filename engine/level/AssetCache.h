#pragma once
// The asset loader levels and the game use: assets are files under one assets folder, named by
// their relative path ("sounds/door.wav"). Each kind of asset (clip, texture) is added by the
// service that decodes it; a loaded asset is kept for the run, so every level that names the same
// path shares one copy.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/level/ReadContext.h"

namespace Engine {

// A missing, unreadable or undecodable asset. The message names the asset's path.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetCache : public AssetLoader {
public:
    explicit AssetCache(std::string assetsDir);

    // `load(file, path)` decodes the file at `file` (the full name) for the asset `path`.
    template <class T>
    void AddKind(
        std::function<std::shared_ptr<T>(const std::string& file, const std::string& path)> load) {
        _kinds[typeid(T)] = [load = std::move(load)](const std::string& file,
                                                     const std::string& path) {
            return std::static_pointer_cast<void>(load(file, path));
        };
    }

    const std::string& AssetsDir() const { return _assetsDir; }
    // The full file name of an asset path. Only plain relative paths that stay inside the assets
    // folder are accepted (no absolute paths, no ".."); anything else is an AssetError.
    std::string Resolve(const std::string& path) const;
    // Forgets every loaded asset (holders keep theirs).
    void Clear() { _loaded.clear(); }
    std::size_t LoadedCount() const { return _loaded.size(); }

protected:
    std::shared_ptr<void> LoadAsset(std::type_index kind, const std::string& path) override;

private:
    using Loader = std::function<std::shared_ptr<void>(const std::string&, const std::string&)>;
    std::string _assetsDir;
    std::map<std::type_index, Loader> _kinds;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> _loaded;
};

}  // namespace Engine
