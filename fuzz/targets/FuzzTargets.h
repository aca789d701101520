#pragma once
// One function per kind of outside input the game reads. Each takes arbitrary bytes and must
// return without crashing, hanging or touching memory it does not own; the libFuzzer programs
// (scripts/fuzz) call them, and the test suite feeds them every seed and reproducer kept under
// tests/fuzz/, so a fixed crash stays fixed in the ordinary build too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz {

using Target = int (*)(const uint8_t* data, std::size_t size);

int Level(const uint8_t* data, std::size_t size);        // a level file
int Settings(const uint8_t* data, std::size_t size);     // the settings file
int Replay(const uint8_t* data, std::size_t size);       // an input replay
int ObjMesh(const uint8_t* data, std::size_t size);      // a Wavefront OBJ mesh
int StoryConfig(const uint8_t* data, std::size_t size);  // the narrator's configuration
int TextLayout(const uint8_t* data, std::size_t size);   // UTF-8 text laid out in a box
int CommandLine(const uint8_t* data, std::size_t size);  // arguments, separated by NUL bytes

struct NamedTarget {
    const char* name;  // also the folder of its inputs under tests/fuzz/
    Target run;
};
const std::vector<NamedTarget>& Targets();

}  // namespace Fuzz
