#pragma once
// The rooms a reverb zone can make the world's effects sound in (OpenAL Soft's effects
// extension; none where the device lacks it).

#include <cstdint>
#include <utility>

namespace Engine {

enum class ReverbPreset : int32_t { None = 0, SmallRoom = 1, StoneCell = 2, BigHall = 3, Open = 4 };

template <class E>
struct EnumNames;

template <>
struct EnumNames<ReverbPreset> {
    static constexpr std::pair<const char*, ReverbPreset> values[] = {
        {"None", ReverbPreset::None},
        {"SmallRoom", ReverbPreset::SmallRoom},
        {"StoneCell", ReverbPreset::StoneCell},
        {"BigHall", ReverbPreset::BigHall},
        {"Open", ReverbPreset::Open}};
};

}  // namespace Engine
