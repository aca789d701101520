#include "engine/settings/Settings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/settings/PosixSettingsFileSystem.h"
#include "engine/text/Utf8.h"

namespace Engine {

using Json = nlohmann::json;

namespace {

// Enough tries to get past any leftovers, few enough to give up on a folder that refuses
// every name.
constexpr int MaxNameAttempts = 1000;

const char* TemporaryInfix = ".tmp-";

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF. The
// JSON writer would throw on anything else, so it is refused before it enters the store.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (size_t k = 2; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

// Types and, for floats, bits: JSON equality would call 1 and 1.0 (and 0.0 and -0.0) the same.
bool SameStored(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        double x = a.get<double>();
        double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

std::optional<Json> ParseObject(const std::string& text, std::string& reason) {
    try {
        Json value = Json::parse(text);
        if (value.is_object()) return value;
        reason = std::string("it holds ") + value.type_name() + ", not an object";
    } catch (const Json::exception& e) {
        // Any of the library's errors, a number too large for a double included, is a damaged
        // file. Drop the "[json.exception.parse_error.N] " tag; the rest says where and why.
        std::string what = e.what();
        size_t tagEnd = what.find("] ");
        // The library quotes the bytes it last read, which may be anything.
        reason = Utf8::Escape(tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }
    return std::nullopt;
}

std::string Stamp(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string NewToken() {
    std::random_device source;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(source()));
    return text;
}

}  // namespace

std::string Settings::PathIn(const std::string& userDir) {
    return (std::filesystem::path(userDir) / FileName).string();
}

Settings::Settings(std::string path)
    : Settings(std::move(path), std::make_shared<PosixSettingsFileSystem>()) {}

Settings::Settings(std::string path, std::shared_ptr<SettingsFileSystem> fileSystem)
    : _path(std::move(path)),
      _backupPath(_path + ".bak"),
      _fileSystem(std::move(fileSystem)),
      _values(std::make_unique<Json>(Json::object())),
      _temporaryToken(NewToken()) {
    _dir = std::filesystem::path(_path).parent_path().string();
    if (_dir.empty()) _dir = ".";
    Load();
}

Settings::~Settings() = default;

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values->find(key);
    if (it == _values->end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values->find(key);
    if (it == _values->end()) return defaultValue;
    // A hand-edited file may hold integers past int's range; those are not ints to us.
    if (it->is_number_unsigned()) {
        uint64_t value = it->get<uint64_t>();
        return value <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(value) : defaultValue;
    }
    if (it->is_number_integer()) {
        int64_t value = it->get<int64_t>();
        return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
    }
    return defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values->find(key);
    if (it == _values->end() || !it->is_number_float()) return defaultValue;
    double value = it->get<double>();
    // Narrowing a double beyond float's range is undefined.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : defaultValue;
}

bool Settings::HasKey(const std::string& key) const { return _values->contains(key); }

bool Settings::SetString(const std::string& key, const std::string& value) {
    if (IsUtf8(key) && !IsUtf8(value)) {
        Log::Error("settings: refused a string for " + key + " that is not UTF-8");
        return false;
    }
    return Store(key, value);
}

bool Settings::SetInt(const std::string& key, int value) { return Store(key, value); }

bool Settings::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no such numbers; written out they would come back as null.
        Log::Error("settings: refused " + std::to_string(value) + " for " + key +
                   ": only finite floats can be stored");
        return false;
    }
    // Stored as the exact double of the float, so that it reads back bit for bit.
    return Store(key, static_cast<double>(value));
}

bool Settings::DeleteKey(const std::string& key) {
    if (_values->erase(key) > 0) _unsaved = true;
    return _unsaved ? Save() : true;
}

bool Settings::Store(const std::string& key, Json value) {
    if (!IsUtf8(key)) {
        Log::Error("settings: refused a key that is not UTF-8");
        return false;
    }
    auto it = _values->find(key);
    if (it == _values->end() || !SameStored(*it, value)) {
        (*_values)[key] = std::move(value);
        _unsaved = true;
    }
    return _unsaved ? Save() : true;
}

void Settings::Load() {
    RemoveStaleTemporaryFiles();

    std::string text;
    std::error_code error = _fileSystem->ReadFile(_path, text);
    if (error == std::errc::no_such_file_or_directory) return;

    std::string problem;
    if (error) {
        problem = "could not be read (" + error.message() + ")";
    } else {
        std::string reason;
        if (auto values = ParseObject(text, reason)) {
            *_values = std::move(*values);
            _liveIsGood = true;
            return;
        }
        problem = "is damaged (" + reason + ")";
    }
    MoveResult moved = MoveAside();
    problem += "; " + moved.description;

    std::string backupText;
    std::string backupReason;
    error = _fileSystem->ReadFile(_backupPath, backupText);
    std::optional<Json> backup;
    if (error == std::errc::no_such_file_or_directory) {
        backupReason = "there is none";
    } else if (error) {
        backupReason = "it could not be read: " + error.message();
    } else {
        backup = ParseObject(backupText, backupReason);
    }

    if (!backup) {
        Log::Warning("settings: " + _path + " " + problem + "; no backup to fall back on (" +
                     backupReason + "); starting from defaults");
        return;
    }
    *_values = std::move(*backup);
    Log::Warning("settings: " + _path + " " + problem + "; loaded the backup " + _backupPath);
    // Put the recovered content back at the live path, or the next start would find no file
    // and come up empty. With the damaged file still in the way, leave it for the next change.
    if (moved.moved) {
        _unsaved = true;
        Save();
    }
}

void Settings::RemoveStaleTemporaryFiles() {
    // Left by a process killed in the middle of a write; nothing else writes these names.
    std::vector<std::string> names;
    if (_fileSystem->ListDirectory(_dir, names)) return;
    std::string prefix = std::filesystem::path(_path).filename().string() + TemporaryInfix;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            (void)_fileSystem->Remove((std::filesystem::path(_dir) / name).string());
    }
}

Settings::MoveResult Settings::MoveAside() {
    std::string base = _path + ".corrupt-" + Stamp(_fileSystem->Now());
    std::error_code error;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // A link, unlike a rename, never replaces an older copy that has the same name.
        error = _fileSystem->Link(_path, target);
        if (error == std::errc::file_exists) continue;
        if (error) {
            // No hard links on this file system: rename, once the name is seen to be free.
            if (_fileSystem->Exists(target)) continue;
            error = _fileSystem->Rename(_path, target);
            if (error) break;
        } else if ((error = _fileSystem->Remove(_path))) {
            return {false, "copied it to " + target + " but could not remove it (" +
                               error.message() + ")"};
        }
        (void)_fileSystem->SyncDirectory(_dir);
        return {true, "moved it to " + target};
    }
    return {false, "could not move it aside (" +
                       (error ? error.message() : std::string("no free name")) + ")"};
}

bool Settings::Save() {
    std::string failedStep;
    std::string temporary;
    std::error_code error = WriteNewFile(_values->dump(2) + "\n", temporary, failedStep);
    if (!error && _liveIsGood) {
        error = RefreshBackup(failedStep);
        if (error) (void)_fileSystem->Remove(temporary);
    }
    if (!error) {
        error = _fileSystem->Rename(temporary, _path);
        if (error) {
            failedStep = "replacing the file";
            (void)_fileSystem->Remove(temporary);
        }
    }
    if (error) {
        Log::Error("settings: could not save " + _path + ": " + failedStep + " failed (" +
                   error.message() + "); the file keeps its old content and the change holds " +
                   "for this session only");
        return false;
    }
    _liveIsGood = true;
    // The renames are not durable until the folder itself is synced.
    if ((error = _fileSystem->SyncDirectory(_dir))) {
        Log::Error("settings: saved " + _path + " but could not sync its folder (" +
                   error.message() + "); the change may not survive a power cut");
        return false;
    }
    _unsaved = false;
    return true;
}

std::error_code Settings::RefreshBackup(std::string& failedStep) {
    // The backup gets its new content by rename, so it too is always complete. A second link to
    // the live file costs no copy; the live name moves on to the new file and this keeps the old.
    std::string link;
    std::error_code error;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        link = NextTemporaryPath();
        error = _fileSystem->Link(_path, link);
        if (error != std::errc::file_exists) break;
    }
    if (!error) {
        if ((error = _fileSystem->Rename(link, _backupPath))) {
            failedStep = "replacing the backup";
            (void)_fileSystem->Remove(link);
        }
        return error;
    }

    // Linking is not possible here (or failed): copy instead.
    std::string old;
    if ((error = _fileSystem->ReadFile(_path, old))) {
        failedStep = "reading the file to back it up";
        return error;
    }
    std::string copy;
    if ((error = WriteNewFile(old, copy, failedStep))) return error;
    if ((error = _fileSystem->Rename(copy, _backupPath))) {
        failedStep = "replacing the backup";
        (void)_fileSystem->Remove(copy);
    }
    return error;
}

std::error_code Settings::WriteNewFile(const std::string& contents, std::string& path,
                                       std::string& failedStep) {
    SettingsFileSystem::Handle handle = -1;
    std::error_code error;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        path = NextTemporaryPath();
        error = _fileSystem->CreateExclusive(path, handle);
        if (error != std::errc::file_exists) break;
    }
    if (error) {
        failedStep = "creating " + path;
        return error;
    }
    if ((error = _fileSystem->Write(handle, contents))) {
        failedStep = "writing " + path;
    } else if ((error = _fileSystem->SyncFile(handle))) {
        failedStep = "syncing " + path;
    }
    std::error_code closeError = _fileSystem->Close(handle);
    if (!error && closeError) {
        // Some file systems report a failed write only here.
        error = closeError;
        failedStep = "closing " + path;
    }
    if (error) (void)_fileSystem->Remove(path);
    return error;
}

std::string Settings::NextTemporaryPath() {
    return _path + TemporaryInfix + _temporaryToken + "-" + std::to_string(_temporarySerial++);
}

}  // namespace Engine
