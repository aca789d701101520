#pragma once
// The ingestion service's address. The key travels with every request, so it goes only over TLS
// with the certificate and host checked; plain http is accepted for a server on this machine alone
// (127.0.0.1, ::1, localhost), where nothing crosses a network. An address with a user name or
// password is refused: it would carry credentials into error messages.

#include <string>

namespace Analytics {

class ServerUrl {
public:
    // Empty when `url` is acceptable, else why not (without echoing the address).
    static std::string Check(const std::string& url);
    static bool IsAllowed(const std::string& url) { return Check(url).empty(); }

private:
    // The rules both URL parsers (libcurl's, the browser's) share, in ServerUrlRules.cpp.
    // What can be told before parsing: an empty address, a space or a control character.
    static std::string CheckText(const std::string& url);
    // The verdict on a parsed address; `scheme` and `host` in lower case.
    static std::string Judge(const std::string& scheme, const std::string& host,
                             bool hasCredentials);
};

}  // namespace Analytics
