#pragma once

#include <string>

namespace Engine {

class UserFolders {
public:
    // The per-user folder for the game's saved data, made if missing, with a trailing '/'
    // (on Linux $XDG_DATA_HOME/<application>/ or ~/.local/share/<application>/). Empty, with a
    // log line, when the system offers none.
    static std::string DataFolder(const std::string& application);
};

}  // namespace Engine
