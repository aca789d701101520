/*
 * Makes a random identifier and keeps it as one line in a file. LoadOrCreate returns the stored
 * line if it passes IsWellFormed; otherwise it generates a new one and replaces the file through
 * StoreAtomically. A failed store does not stop it from returning the new identifier.
 */
#include "analytics/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace Analytics {

namespace fs = std::filesystem;

std::string DeviceId::Generate() {
    static const char* digits = "0123456789abcdef";
    std::random_device source;
    std::string id;
    id.reserve(32);
    // Four 32-bit words give eight digits each, lowest four bits first: 0x1234ABCD adds
    // "dcba4321".
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = source();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) id += digits[bits & 0xF];
    }
    return id;
}

bool DeviceId::IsWellFormed(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {

// Reads errno, so it must be called before close or unlink can overwrite it.
std::string Describe(const std::string& step, const std::string& path) {
    return step + " \"" + path + "\": " + std::strerror(errno);
}

// Writes `text` to a fresh file beside `path`, syncs it and renames it over `path`.
std::string StoreAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Describe("cannot create", temporary);
    // A short write counts as a failure, so a cut-off identifier is not renamed into place.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    std::string error = written ? "" : Describe("cannot write", temporary);
    // Synced before the rename, so the final name does not come to point at contents still
    // unwritten.
    if (error.empty() && ::fsync(fd) != 0) error = Describe("cannot sync", temporary);
    ::close(fd);
    if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = Describe("cannot rename into", path);
    if (!error.empty()) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

std::string DeviceId::LoadOrCreate(const std::string& folder, std::string& outError) {
    outError.clear();
    std::string path = (fs::path(folder) / FileName).string();
    {
        std::ifstream in(path);
        std::string stored;
        // getline drops the newline that was stored. An empty, shortened or edited line fails the
        // check and is replaced below.
        if (in && std::getline(in, stored) && IsWellFormed(stored)) return stored;
    }
    std::string id = Generate();
    outError = StoreAtomically(path, id + "\n");
    return id;
}

}  // namespace Analytics
