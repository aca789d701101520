#ifdef __EMSCRIPTEN__
// ServerUrl's rules with the browser's own URL parser, which the page's fetch also uses.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "analytics/ServerUrl.h"

namespace Analytics {

namespace {

// "scheme\nhost\n1|0 (user or password)", or "" when the address does not parse.
EM_JS(char*, duskroom_parse_url, (const char* text), {
    try {
        var url = new URL(UTF8ToString(text));
        var credentials = url.username !== "" || url.password !== "";
        return allocateUTF8(url.protocol.slice(0, -1) + "\n" + url.hostname + "\n" + (credentials ? "1" : "0"));
    } catch (e) {
        return allocateUTF8("");
    }
});

}  // namespace

std::string ServerUrl::Check(const std::string& url) {
    if (url.empty()) return "no server address is configured";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return "the server address holds a space or a control character";
    char* parsed = duskroom_parse_url(url.c_str());
    std::string parts = parsed ? parsed : "";
    std::free(parsed);
    std::size_t first = parts.find('\n'), second = parts.find('\n', first + 1);
    if (parts.empty() || first == std::string::npos || second == std::string::npos)
        return "the server address is not a valid URL";
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::string scheme = lower(parts.substr(0, first));
    std::string host = lower(parts.substr(first + 1, second - first - 1));
    if (parts.substr(second + 1) == "1") return "the server address must not hold a user name or password";
    if (host.empty()) return "the server address has no host";
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (host == "127.0.0.1" || host == "[::1]" || host == "localhost") return {};
        return "plain http is only allowed to this machine; use https";
    }
    return "the server address must be https";
}

}  // namespace Analytics
#endif
