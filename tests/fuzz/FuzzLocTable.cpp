// The text table: any bytes give rows or a named error.
#include <cstdint>
#include <string_view>

#include "game/loc/LocTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Larkmoor::ParseLocTable(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Larkmoor::LocTableError&) {
    }
    return 0;
}
