#pragma once
// The number of points a path is sampled into. A path needs both of its ends, so fewer than two
// samples is an authoring fault, refused when the level is read rather than left to divide by
// zero in the first frame; so is a count no rat could use and memory could not hold.

#include "engine/level/Fields.h"

namespace Game::Rats {

struct SampleCount {
    static constexpr int Minimum = 2;
    static constexpr int Maximum = 10000;
    int value = 15;
};

}  // namespace Game::Rats

template <>
struct Engine::FieldCodec<Game::Rats::SampleCount> {
    static void Read(const Json& j, Game::Rats::SampleCount& out, ReadContext& ctx);
};
