#pragma once
// The player's settings: a persistent map from UTF-8 keys to strings, ints and floats, kept as
// one JSON object in the user folder:
//
//   { "audio.volume": 0.800000011920929, "language": "ru", "video.width": 1920 }
//
// Every change is written through at once and is on disk when the setter returns true. The file
// is only ever replaced whole, by renaming a fully synced new file over it, so after a crash or
// power cut it holds either the old or the new content. The previous good file is kept beside
// it as `<file>.bak`.
//
// Loading never fails: a file that is not a JSON object is moved to
// `<file>.corrupt-YYYYMMDD-HHMMSS` (local time; "-1", "-2"... added when taken), then the
// backup is loaded and put back in place, else the store starts empty. That is one warning in
// the engine log; a missing file is simply an empty store.
//
// Main thread only, like the rest of game state; at most one Settings per file.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <system_error>

#include "engine/settings/SettingsFileSystem.h"

namespace Engine {

class Settings {
public:
    static constexpr const char* FileName = "settings.json";
    // `<userDir>/settings.json`, the game's settings file.
    static std::string PathIn(const std::string& userDir);

    // Loads the file at `path`. Its folder should exist; writes fail (and say so) until it does.
    explicit Settings(std::string path);
    Settings(std::string path, std::shared_ptr<SettingsFileSystem> fileSystem);

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::string& Path() const { return _path; }
    const std::string& BackupPath() const { return _backupPath; }

    // The stored value, or `defaultValue` when the key is missing or holds another kind of value
    // (an int is not read as a float, nor a float as an int).
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    // True for any stored key, including values of kinds this API does not read (kept as found).
    bool HasKey(const std::string& key) const;

    // Each returns true once the change is on disk. On false an error has been logged, and either
    // the value was refused (a key or string that is not UTF-8, a float that is not finite) and
    // nothing changed, or the write failed: the change then holds for this session, the file keeps
    // its old content (unless only the last step, syncing the folder, failed: then it has the new
    // one, just not yet durably), and the next change, even to the same value, writes again.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool DeleteKey(const std::string& key);

private:
    struct MoveResult {
        bool moved = false;
        std::string description;
    };

    void Load();
    void RemoveStaleTemporaryFiles();
    MoveResult MoveAside();
    bool Store(const std::string& key, nlohmann::json value);
    bool Save();
    std::error_code RefreshBackup(std::string& failedStep);
    std::error_code WriteNewFile(const std::string& contents, std::string& path,
                                 std::string& failedStep);
    std::string NextTemporaryPath();

    std::string _path;
    std::string _dir;
    std::string _backupPath;
    std::shared_ptr<SettingsFileSystem> _fileSystem;
    // Always an object. Held by pointer so that this header needs only the JSON declarations.
    std::unique_ptr<nlohmann::json> _values;
    // The live file holds content this store loaded or wrote, so it may become the backup; a
    // file that failed to load must never replace a good backup.
    bool _liveIsGood = false;
    // Memory holds changes the live file lacks, because a write failed.
    bool _unsaved = false;
    std::string _temporaryToken;
    unsigned _temporarySerial = 0;
};

}  // namespace Engine
