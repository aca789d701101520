#pragma once
// Opens an address from the game's page in a new browser tab.

#include <string>

namespace Engine {

class WebUrl {
public:
    // The address must already be allowed (UrlOpener::IsAllowed). True when asked of the browser.
    static bool OpenInNewTab(const std::string& url);
};

}  // namespace Engine
