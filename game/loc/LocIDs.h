#pragma once
// Named rows of the text table.

#include <optional>
#include <span>
#include <string_view>

#include "game/loc/LocIDsList.h"

namespace Larkmoor {

enum class LocIDs : int {
#define LARKMOOR_LOC_ID_MEMBER(name, row) name = row,
    LARKMOOR_LOC_IDS(LARKMOOR_LOC_ID_MEMBER)
#undef LARKMOOR_LOC_ID_MEMBER
};

// Member name of a row id ("" for a value that has no member).
std::string_view LocIDName(LocIDs _id);
// Exact member name -> id; none for anything else (numbers included).
std::optional<LocIDs> ParseLocID(std::string_view _name);

// Every member except None, in value order.
std::span<const LocIDs> AllLocIDs();

constexpr int ToRow(LocIDs _id) {
    return static_cast<int>(_id);
}

}  // namespace Larkmoor
