#pragma once
// Writes one InputFrame per line (JSON) after a header line; see ReplayReader for the format.

#include <fstream>
#include <string>

#include "engine/input/InputFrame.h"

namespace Engine {

class ReplayWriter {
public:
    // Throws std::runtime_error naming the file when it cannot be created.
    explicit ReplayWriter(const std::string& path);
    ~ReplayWriter();
    void Write(const InputFrame& frame);
    void Flush() { _out.flush(); }

private:
    std::string _path;
    std::ofstream _out;
    long long _frames = 0;
};

}  // namespace Engine
