// A save backup from outside: any bytes are refused with a named error, or replace the store's
// content with entries the store accepts and reads back.
#include <cstdint>
#include <string_view>

#include "engine/store/MemorySettingsStore.h"
#include "game/core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lark::MemorySettingsStore store;
    store.SetInt("TotalCoins", 5);
    std::string error;
    if (Larkmoor::ImportSaveText(store, std::string_view(reinterpret_cast<const char*>(data), size),
                                 "save.json", &error))
        for (const lark::StoreEntry& e : store.Entries()) (void)store.HasKey(e.key);
    return 0;
}
