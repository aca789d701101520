#pragma once
// The deployment settings the analytics provider hands to the analytics client: where its queue
// and device identifier live (the user folder), the ingestion service's address, the project
// key and the events per request.
// The app fills it once per run before the first level; tests install their own for a scope.
// The key is a configuration value (the build's DUSKROOM_ANALYTICS_KEY, see app/Runner.cpp),
// never written into the code and never logged.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "analytics/Client.h"
#include "analytics/ProjectKey.h"

namespace Game::Service::Analytics {

struct AnalyticsConfig {
    std::string storageFolder;
    std::string serverUrl;
    ::Analytics::ProjectKey apiKey;
    std::chrono::milliseconds uploadInterval = ::Analytics::Client::DefaultUploadInterval;
    std::size_t batchSize = ::Analytics::Client::DefaultBatchSize;

    // Empty until set: no folder (records in memory), no server, no key (nothing uploaded).
    static const AnalyticsConfig& Current();
    static void Set(AnalyticsConfig config);

    // Installs a configuration for its lifetime and puts the earlier one back after.
    class Scope {
    public:
        explicit Scope(AnalyticsConfig config);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<AnalyticsConfig> _previous;
    };
};

}  // namespace Game::Service::Analytics
