/*
 * Configures the shared analytics client, then turns what the front publishes into client calls.
 * The constructor applies the stored settings first, initialises the client next and subscribes
 * last, so its handlers cannot run against a client that is still being set up. An event takes one
 * of two routes by its argument count: a fixed array on the stack for short lists, a JSON object
 * for longer ones. User properties arrive as std::any and are matched against four types.
 */
#include "game/analytics/AmplitudeProvider.h"

#include <cxxabi.h>

#include <any>
#include <array>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/BLog.h"
#include "core/Language.h"
#include "game/analytics/AnalyticsConfig.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/analytics/AnalyticsOptOut.h"

namespace Game::Service::Analytics {

namespace {

// "unsigned int", "double": the readable name of a value's type.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter, or null on
    // failure, in which case the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

nlohmann::json ToJson(const AnalyticsArguments& arguments) {
    // Starting from object() makes an empty list give {} and not null.
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [name, value] : arguments)
        std::visit([&properties, &name = name](const auto& v) { properties[name] = v; }, value);
    return properties;
}

::Analytics::Client& SetUp(::Analytics::Client& client) {
    const AnalyticsConfig& config = AnalyticsConfig::Current();
    client.SetStorageFolder(config.storageFolder);
    client.SetServerUrl(config.serverUrl);
    client.SetUploadInterval(config.uploadInterval);
    client.SetBatchSize(config.batchSize);
    client.SetLanguage(Core::Language::IsRussian() ? "ru" : "en");
    client.SetOptOut(AnalyticsOptOut::IsSet());
    return client;
}

}  // namespace

const ::Analytics::ProjectKey& AmplitudeProvider::ApiKey() {
    return AnalyticsConfig::Current().apiKey;
}

AmplitudeProvider::AmplitudeProvider()
    : _client(SetUp(::Analytics::Client::Instance(InstanceName))) {
    _client.TrackSessionEvents(true);
    _client.UseAdvertisingIdForDeviceId();
    _client.Initialize(ApiKey());
    // Both handlers capture this, so the subscriptions must not outlive the provider.
    Subscribe(AnalyticsFront::OnEvent(),
              [this](const AnalyticsEvent& eventData) { SendEvent(eventData); });
    Subscribe(AnalyticsFront::OnProperty(),
              [this](const AnalyticsProperty& property) { SetProperty(property); });
}

void AmplitudeProvider::SendEvent(const AnalyticsEvent& eventData) {
    // The arguments are the front's shared list, read during the dispatch. Listed on the stack,
    // an event allocates nothing on its way to the queue (the game sends them during play).
    constexpr std::size_t MaxListed = 16;
    // Sixteen arguments still fit the array; the seventeenth moves the whole event to JSON.
    if (eventData.Arguments.size() > MaxListed) {
        _client.LogEvent(eventData.Name, ToJson(eventData.Arguments));
    } else {
        std::array<::Analytics::Client::Property, MaxListed> listed;
        std::size_t count = 0;
        for (const auto& [name, value] : eventData.Arguments) {
            ::Analytics::Client::Property& p = listed[count++];
            p.name = name;
            std::visit(
                [&p](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // Text is passed as a view into the front's own strings. The last branch takes
                    // int32_t and uint32_t, and int64_t holds both without loss: 4294967295 stays
                    // positive. An alternative added to AnalyticsValue would land there too, so a
                    // double would lose its fraction.
                    if constexpr (std::is_same_v<V, std::string>)
                        p.value = std::string_view(v);
                    else if constexpr (std::is_same_v<V, float>)
                        p.value = static_cast<double>(v);
                    else
                        p.value = static_cast<int64_t>(v);
                },
                value);
        }
        // With three arguments the span covers three entries, and the other thirteen are left out.
        _client.LogListedEvent(eventData.Name, std::span(listed.data(), count));
    }
    // Comes after logging so that this event is already queued when the upload is requested.
    if (eventData.Immediately) _client.UploadEvents();
}

void AmplitudeProvider::SetProperty(const AnalyticsProperty& property) {
    const std::any& value = property.Value;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The match is
    // exact: a double or a uint32_t is not converted but reaches the error branch.
    if (const auto* text = std::any_cast<std::string>(&value))
        _client.SetUserProperty(property.Name, *text);
    else if (const auto* number = std::any_cast<int32_t>(&value))
        _client.SetUserProperty(property.Name, *number);
    else if (const auto* real = std::any_cast<float>(&value))
        _client.SetUserProperty(property.Name, *real);
    else if (const auto* flag = std::any_cast<bool>(&value))
        _client.SetUserProperty(property.Name, *flag);
    else
        Core::BLog::Error("AmplitudeProvider:: Unknown user property type '" +
                          TypeName(value.type()) + "'");
    _client.UploadEvents();
}

}  // namespace Game::Service::Analytics
