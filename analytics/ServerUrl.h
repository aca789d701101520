#pragma once
// The ingestion service's address. The key travels with every request, so it goes only over TLS with
// the certificate and host checked; plain http is accepted for a server on this machine alone
// (127.0.0.1, ::1, localhost), where nothing crosses a network. An address with a user name or
// password is refused: it would carry credentials into error messages.

#include <string>

namespace Analytics {

class ServerUrl {
public:
    // Empty when `url` is acceptable, else why not (without echoing the address).
    static std::string Check(const std::string& url);
    static bool IsAllowed(const std::string& url) { return Check(url).empty(); }
};

}  // namespace Analytics
