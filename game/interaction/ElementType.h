/*
 * Pairs each puzzle element's number with its name. The numbers are the keys of the progress
 * store's sets; the names are what EnumText finds in the table below. A new element needs an entry
 * in both places: without the second one, EnumText would give its bare number.
 */
#pragma once
// The puzzle elements the progress store keeps. The names are user-visible: the generated
// failure text of a condition spells them exactly as written here.

#include <cstdint>
#include <utility>

namespace Core::Model {

enum class ElementType : int32_t {
    // The default of an active object's element. The store does not treat it specially: an object
    // left at None records None like any other element.
    None = 0,
    NotesInBooks = 1,
    NotesUnderRug = 2,
    NotesOnPicture = 3,
    NotesInVent = 4,
    Piano = 5,
    PianoDoor = 6,
    MopForVentNotes = 7,
    DoorToStairs = 8,
    FlowerPot = 9,
    Room1DrawerKey = 10,
    BottleOfWater = 11,
    Room1DrawerDoor = 12,
    HexRune1 = 13,
    HexRune2 = 14,
    HexRune3 = 15,
    HexRune4 = 16,
    HexRune5 = 17,
    PrisonBrick = 18,
    PrisonScrewdriver = 19,
    PrisonRatNote = 20,
    PrisonRat = 21,
};

}  // namespace Core::Model

namespace Engine {
// Declared without a body, so asking for the names of an enumeration that has no specialization
// fails to compile. The declaration is repeated in the other enumeration headers, which the
// language allows.
template <class E>
struct EnumNames;

template <>
struct EnumNames<Core::Model::ElementType> {
    using E = Core::Model::ElementType;
    // EnumText searches from the top and takes the first entry with an equal value, so 21 gives
    // "PrisonRat", while 22, which has no entry, gives "22".
    static constexpr std::pair<const char*, E> values[] = {
        {"None", E::None},
        {"NotesInBooks", E::NotesInBooks},
        {"NotesUnderRug", E::NotesUnderRug},
        {"NotesOnPicture", E::NotesOnPicture},
        {"NotesInVent", E::NotesInVent},
        {"Piano", E::Piano},
        {"PianoDoor", E::PianoDoor},
        {"MopForVentNotes", E::MopForVentNotes},
        {"DoorToStairs", E::DoorToStairs},
        {"FlowerPot", E::FlowerPot},
        {"Room1DrawerKey", E::Room1DrawerKey},
        {"BottleOfWater", E::BottleOfWater},
        {"Room1DrawerDoor", E::Room1DrawerDoor},
        {"HexRune1", E::HexRune1},
        {"HexRune2", E::HexRune2},
        {"HexRune3", E::HexRune3},
        {"HexRune4", E::HexRune4},
        {"HexRune5", E::HexRune5},
        {"PrisonBrick", E::PrisonBrick},
        {"PrisonScrewdriver", E::PrisonScrewdriver},
        {"PrisonRatNote", E::PrisonRatNote},
        {"PrisonRat", E::PrisonRat},
    };
};
}  // namespace Engine
