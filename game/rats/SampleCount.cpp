#include "game/rats/SampleCount.h"

#include <string>

namespace Engine {

void FieldCodec<Game::Rats::SampleCount>::Read(const Json& j, Game::Rats::SampleCount& out,
                                               ReadContext& ctx) {
    int count = 0;
    FieldCodec<int>::Read(j, count, ctx);
    if (count < Game::Rats::SampleCount::Minimum)
        ctx.Fail("a path needs at least " + std::to_string(Game::Rats::SampleCount::Minimum) +
                 " samples, got " + std::to_string(count));
    out.value = count;
}

}  // namespace Engine
