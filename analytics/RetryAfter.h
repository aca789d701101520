#pragma once
// The wait a server asks for in its `Retry-After` header: either a number of seconds or an HTTP
// date (`Sun, 06 Nov 1994 08:49:37 GMT`).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Analytics {

class RetryAfter {
public:
    // Nothing when the value is neither form. A date in the past is a wait of zero.
    static std::optional<std::chrono::milliseconds> Parse(const std::string& value,
                                                          int64_t nowEpochSeconds);
};

}  // namespace Analytics
