#pragma once

#include <cstdint>
#include <string_view>

namespace Game::Service::Analytics {

// Speaks for one event of AnalyticsFront, by its number; every copy speaks for the same event.
// Use: AnalyticsFront::Event(name), any number of Arg, one Send, all before the next Event.
class AnalyticsBuilder {
public:
    // Each throws std::logic_error when a newer event has been opened since this one, and
    // std::invalid_argument when the event already has an argument of that name.
    AnalyticsBuilder Arg(std::string_view argName, std::string_view value) const;
    AnalyticsBuilder Arg(std::string_view argName, int32_t value) const;
    AnalyticsBuilder Arg(std::string_view argName, uint32_t value) const;
    AnalyticsBuilder Arg(std::string_view argName, float value) const;
    // Publishes the event; throws std::logic_error when a newer event has been opened since.
    void Send(bool immediately) const;

    int32_t Id() const { return _id; }

private:
    friend class AnalyticsFront;
    explicit AnalyticsBuilder(int32_t id) : _id(id) {}

    int32_t _id;
};

}  // namespace Game::Service::Analytics
