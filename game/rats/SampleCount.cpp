/*
 * Reads a path's sample count through the plain int reader and reports a value outside the bounds
 * as a failure; the bounds themselves pass, so 2 and 10000 are accepted, 1 and 10001 are not.
 */
#include "game/rats/SampleCount.h"

#include <string>

namespace Engine {

void FieldCodec<Game::Rats::SampleCount>::Read(const Json& j, Game::Rats::SampleCount& out,
                                               ReadContext& ctx) {
    int count = 0;
    FieldCodec<int>::Read(j, count, ctx);
    using Game::Rats::SampleCount;
    if (count < SampleCount::Minimum || count > SampleCount::Maximum)
        ctx.Fail("a path takes " + std::to_string(SampleCount::Minimum) + " to " +
                 std::to_string(SampleCount::Maximum) + " samples, got " + std::to_string(count));
    out.value = count;
}

}  // namespace Engine
