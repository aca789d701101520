#pragma once
// Names of the analytics events and arguments the game sends.

#include <string_view>

namespace Game::Service::Analytics {

struct Analytic {
    // The main menu has started; no arguments.
    static constexpr std::string_view LoadMenu = "LoadMenu";
    static constexpr std::string_view StartNewGame = "StartNewGame";
    static constexpr std::string_view ContinueGame = "ContinueGame";
    // A level has started; argument Name = the level's name.
    static constexpr std::string_view LoadScene = "LoadScene";
    // A narrator reply has started; argument Name = the reply's identifier.
    static constexpr std::string_view PlayStory = "PlayStory";
    static constexpr std::string_view OpenReview = "OpenReview";
    static constexpr std::string_view OpenPreReg = "OpenPreReg";

    static constexpr std::string_view Name = "Name";
};

}  // namespace Game::Service::Analytics
