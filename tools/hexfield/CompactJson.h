#pragma once
// Level text that stays small and readable: a value that fits on one line is written on one line
// (so a column or a component is one line), anything longer is broken into indented entries.

#include <nlohmann/json.hpp>
#include <string>

namespace Tools {

inline void WriteCompact(const nlohmann::ordered_json& value, int indent, std::string& out) {
    constexpr std::size_t LineWidth = 300;
    std::string flat = value.dump(-1, ' ', false);
    if ((!value.is_object() && !value.is_array()) || flat.size() + indent <= LineWidth ||
        value.empty()) {
        // One line, with a space after separators as people write it.
        std::string spaced;
        bool inString = false;
        for (std::size_t i = 0; i < flat.size(); ++i) {
            char c = flat[i];
            spaced += c;
            if (c == '"' && (i == 0 || flat[i - 1] != '\\')) inString = !inString;
            if (!inString && (c == ',' || c == ':')) spaced += ' ';
        }
        out += spaced;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (value.is_object()) out += nlohmann::ordered_json(it.key()).dump() + ": ";
        WriteCompact(*it, indent + 2, out);
    }
    out +=
        "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (value.is_object() ? "}" : "]");
}

inline std::string CompactJson(const nlohmann::ordered_json& value) {
    std::string out;
    WriteCompact(value, 0, out);
    return out;
}

}  // namespace Tools
