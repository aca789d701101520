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
// The formatter would split JavaScript's !== in two.
// clang-format off
EM_JS(char*, duskroom_parse_url, (const char* text), {
    try {
        var url = new URL(UTF8ToString(text));
        var credentials = url.username !== "" || url.password !== "";
        return allocateUTF8(url.protocol.slice(0, -1) + "\n" + url.hostname + "\n" +
                            (credentials ? "1" : "0"));
    } catch (e) {
        return allocateUTF8("");
    }
});
// clang-format on

}  // namespace

std::string ServerUrl::Check(const std::string& url) {
    if (std::string wrong = CheckText(url); !wrong.empty()) return wrong;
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
    return Judge(scheme, host, parts.substr(second + 1) == "1");
}

}  // namespace Analytics
#endif
