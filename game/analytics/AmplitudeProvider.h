#pragma once
// Connects the analytics front to our analytics client: every finished event is logged with the
// client (and uploaded at once when the sender asked for it), every user property set on it. The
// only game code that talks to the client. The bootstrap object makes one per run and keeps it;
// it must exist before the first event, since an event with no subscriber is lost.
//
// Everything runs on the main thread inside the front's dispatch; the client's calls only queue
// records or wake its uploader, so none of them waits for the network, and none throws, so the
// front's event is never left open by them.

#include <string>

#include "analytics/Client.h"
#include "analytics/ProjectKey.h"
#include "core/ModelListener.h"
#include "game/analytics/AnalyticsEvent.h"
#include "game/analytics/AnalyticsProperty.h"

namespace Game::Service::Analytics {

class AmplitudeProvider : public Core::Service::Reactive::ModelListener {
public:
    static constexpr const char* InstanceName = "adventure";

    // Sets the client up (its storage and server from AnalyticsConfig, session tracking, the
    // advertising identifier, then initialisation with ApiKey) and subscribes to the front.
    AmplitudeProvider();

    // The project key: a configuration value (AnalyticsConfig), not part of the code.
    static const ::Analytics::ProjectKey& ApiKey();

    ::Analytics::Client& Client() const { return _client; }

private:
    void SendEvent(const AnalyticsEvent& eventData);
    void SetProperty(const AnalyticsProperty& property);

    ::Analytics::Client& _client;
};

}  // namespace Game::Service::Analytics
