#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Inline JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include "engine/platform/web/WebUrl.h"

namespace Engine {

bool WebUrl::OpenInNewTab(const std::string& url) {
    // No handle back to the game's page. With noopener the browser answers null even when the
    // tab opened, so there is nothing to check.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    return true;
}

}  // namespace Engine
#endif
