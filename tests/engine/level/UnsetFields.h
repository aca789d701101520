#pragma once
// Checks that a level's error names each required field left unset, the way the loader names
// them: "FILE: object "PATH", component TYPE, field "F": required, but not set".

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LevelTest {

inline testing::AssertionResult NamesUnsetFields(const std::string& error, const std::string& file,
                                                 const std::string& object,
                                                 const std::string& component,
                                                 const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        const std::string line = file + ": object \"" + object + "\", component " + component +
                                 ", field \"" + field + "\": required, but not set";
        if (error.find(line) == std::string::npos)
            return testing::AssertionFailure() << "no line \"" << line << "\" in:\n" << error;
    }
    return testing::AssertionSuccess();
}

}  // namespace LevelTest
