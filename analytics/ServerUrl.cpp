/*
 * Parses a server address with libcurl and passes its parts on for a verdict. Check runs the text
 * rules first, then the parser, then Judge, and the first complaint is returned.
 */
#ifndef __EMSCRIPTEN__  // in a browser the page's URL parser reads it: web/WebServerUrl.cpp
#include "analytics/ServerUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace Analytics {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A part that is absent or cannot be read comes back empty, which Check takes as not given. The
// text is copied because curl's own buffer must be freed with curl_free.
std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string out = text;
    curl_free(text);
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string ServerUrl::Check(const std::string& url) {
    if (std::string wrong = CheckText(url); !wrong.empty()) return wrong;
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "out of memory";
    // Without a scheme curl would guess one; an address must say it.
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return "the server address is not a valid URL";
    std::string scheme = Lower(Part(parsed.get(), CURLUPART_SCHEME));
    std::string host = Lower(Part(parsed.get(), CURLUPART_HOST));
    const bool credentials = !Part(parsed.get(), CURLUPART_USER).empty() ||
                             !Part(parsed.get(), CURLUPART_PASSWORD).empty();
    return Judge(scheme, host, credentials);
}

}  // namespace Analytics
#endif
