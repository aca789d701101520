#include "analytics/RetryAfter.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace Analytics {

namespace {

std::string Trimmed(const std::string& value) {
    std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::chrono::milliseconds> RetryAfter::Parse(const std::string& raw,
                                                           int64_t nowEpochSeconds) {
    std::string value = Trimmed(raw);
    if (value.empty()) return std::nullopt;
    bool digits = true;
    for (char c : value) digits &= std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digits) {
        // More than a day's worth of digits is still a number of seconds; keep it from overflowing.
        if (value.size() > 9) value = "999999999";
        return std::chrono::seconds(std::stoll(value));
    }
    // The fixed form, the only one a server may send: "Sun, 06 Nov 1994 08:49:37 GMT".
    std::tm parts{};
    const char* end = ::strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end || *end != '\0') return std::nullopt;
    int64_t at = static_cast<int64_t>(::timegm(&parts));
    if (at <= nowEpochSeconds) return std::chrono::milliseconds(0);
    return std::chrono::seconds(at - nowEpochSeconds);
}

}  // namespace Analytics
