/*
 * Holds the address rules that need no URL parser: one pass over the raw text, and one over the
 * parts a parser found.
 */
#include "analytics/ServerUrl.h"

namespace Analytics {

std::string ServerUrl::CheckText(const std::string& url) {
    if (url.empty()) return "no server address is configured";
    // Unsigned, because bytes above 0x7F could be negative as plain char and would then pass for
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return "the server address holds a space or a control character";
    return {};
}

std::string ServerUrl::Judge(const std::string& scheme, const std::string& host,
                             bool hasCredentials) {
    if (hasCredentials) return "the server address must not hold a user name or password";
    if (host.empty()) return "the server address has no host";
    if (scheme == "https") return {};
    if (scheme == "http") {
        // Compared exactly, so the IPv6 host must arrive with its brackets.
        if (host == "127.0.0.1" || host == "[::1]" || host == "localhost") return {};
        return "plain http is only allowed to this machine; use https";
    }
    return "the server address must be https";
}

}  // namespace Analytics
