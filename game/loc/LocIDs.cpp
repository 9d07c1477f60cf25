/*
 * Turns the LARKMOOR_LOC_IDS list into a compile-time table of ids and names, which serves lookups
 * both ways by linear search. Names come from the macro's own tokens, so they cannot drift from
 * the enum.
 */
#include "game/loc/LocIDs.h"

#include <array>
#include <utility>

namespace Larkmoor {

namespace {
struct Entry {
    LocIDs id;
    std::string_view name;
};

constexpr Entry kEntries[] = {
#define LARKMOOR_LOC_ID_ENTRY(name, row) {LocIDs::name, #name},
    LARKMOOR_LOC_IDS(LARKMOOR_LOC_ID_ENTRY)
#undef LARKMOOR_LOC_ID_ENTRY
};

// Copies from index 1 to leave out None, which the assertion below pins to index 0.
constexpr auto MakeMembers() {
    std::array<LocIDs, std::size(kEntries) - 1> ids{};
    for (std::size_t i = 1; i < std::size(kEntries); ++i) ids[i - 1] = kEntries[i].id;
    return ids;
}
constexpr auto kMembers = MakeMembers();

static_assert(kEntries[0].id == LocIDs::None, "None must lead the list");
constexpr bool StrictlyIncreasing() {
    for (std::size_t i = 1; i < std::size(kEntries); ++i)
        if (ToRow(kEntries[i].id) <= ToRow(kEntries[i - 1].id)) return false;
    return true;
}
static_assert(StrictlyIncreasing(), "row ids are listed in row order, each row once");
}  // namespace

std::string_view LocIDName(LocIDs _id) {
    for (const Entry& e : kEntries)
        if (e.id == _id) return e.name;
    return {};
}

std::optional<LocIDs> ParseLocID(std::string_view _name) {
    // Searches kEntries rather than kMembers, so "None" parses too.
    for (const Entry& e : kEntries)
        if (e.name == _name) return e.id;
    return std::nullopt;
}

std::span<const LocIDs> AllLocIDs() {
    return kMembers;
}

}  // namespace Larkmoor
