#pragma once
// The player's choice not to be counted: kept in the settings store under `Key` (int 1 = opted
// out) and applied to the analytics client at once. Opting out deletes the queued events and
// stops recording and sending; opting in again records from then on. The settings screen calls
// Set; the analytics provider reads the stored choice when it sets the client up.

namespace Game::Service::Analytics {

class AnalyticsOptOut {
public:
    static constexpr const char* Key = "_analyticsOptOut";

    // False without a settings store.
    static bool IsSet();
    // Stores the choice (when a store is installed) and applies it to the client.
    static void Set(bool optOut);
};

}  // namespace Game::Service::Analytics
