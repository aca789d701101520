#pragma once
// The analytics project's key. It is a deployment setting, not a secret the device can keep, but
// it must not leak further than the upload request: no log line, message or stored record holds
// it. The type has no way to print itself; only the uploader reads the text, to put it in the
// request body where the service expects it (and only over TLS, see ServerUrl).

#include <string>

namespace Analytics {

class ProjectKey {
public:
    ProjectKey() = default;
    explicit ProjectKey(std::string text) : _text(std::move(text)) {}

    bool Empty() const { return _text.empty(); }
    // 32 lowercase hexadecimal characters, the form every project key has. Anything else is
    // refused.
    bool IsWellFormed() const;
    // For the upload request only.
    const std::string& Reveal() const { return _text; }

private:
    std::string _text;
};

}  // namespace Analytics
