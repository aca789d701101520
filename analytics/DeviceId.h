#pragma once
// The device identifier batches carry. Phones offer an advertising identifier for this; a
// desktop has none, so there the stand-in is a random identifier made once and kept in the user
// folder, which identifies the installation the same way across runs.

#include <string>

namespace Analytics {

class DeviceId {
public:
    static constexpr const char* FileName = "analytics-device-id";

    // 32 lowercase hexadecimal characters from the system's random source.
    static std::string Generate();
    // The identifier kept in `<folder>/analytics-device-id`, made and stored (atomically: a
    // synced new file renamed into place) when missing or unreadable. When it cannot be stored,
    // `outError` says why and the identifier returned holds for this run only.
    static std::string LoadOrCreate(const std::string& folder, std::string& outError);
    static bool IsWellFormed(const std::string& id);
};

}  // namespace Analytics
