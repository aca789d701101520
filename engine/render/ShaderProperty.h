#pragma once
// Material and shader property names are interned to small integers so per-frame code compares
// ints, not strings. Use sites look the id up once and keep it in a static:
//
//   static const int Transition = Engine::ShaderProperty::Id("_Transition");

#include <string>
#include <string_view>

namespace Engine {

class ShaderProperty {
public:
    // The same name always gives the same id for the life of the process. Main thread only.
    static int Id(std::string_view name);
    // The name an id was made from; empty for an id that was never handed out.
    static const std::string& Name(int id);
};

}  // namespace Engine
