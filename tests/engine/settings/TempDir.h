/*
 * Gives a test its own folder on disk and raw byte access to files, throwing when the folder
 * cannot be made or a file cannot be opened, so that a broken setup is not mistaken for a test
 * result.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace SettingsTest {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in this buffer with a unique suffix, so it needs
        // writable memory, and the path is taken only afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "duskroom-settings-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        _path = pattern;
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // A copy would own the same folder, and the first of the two to go would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string File(const std::string& name) const { return (_path / name).string(); }
    // Names of the entries, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Directory iteration has no specified order, hence the sort. Subfolders are listed but
        // not entered.
        for (const auto& entry : std::filesystem::directory_iterator(_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _path;
};

inline std::string ReadBytes(const std::string& path) {
    // Binary mode keeps line endings as they are, so comparisons see the real bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace SettingsTest
