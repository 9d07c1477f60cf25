// The JSON reader under every content reader: any bytes, read as a scene or template file, a
// remote settings file, the menus' values or a content list, give a named error or a result,
// never a crash.
#include <cstdint>
#include <string>

#include "app/Registration.h"
#include "engine/content/ContentLoader.h"
#include "engine/json/JsonReader.h"
#include "engine/services/RemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        larkmoor_app::RegisterComponents();
        // Templates the input names resolve against the shipped content.
        lark::ContentLibrary::Global().SetRoot(LARKMOOR_SOURCE_DIR "/assets");
        return true;
    }();
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        lark::ContentLibrary::Global().Parse(text, "fuzz.json");
    } catch (const lark::ContentError&) {
    }
    lark::RemoteValueSet values;
    lark::ParseRemoteValueSet(text, "remote_settings.json", values, nullptr);
    // Every typed read of every value, as the readers of the content lists and menus do them.
    nlohmann::json doc;
    if (!lark::TryParseJson(text, "fuzz.json", doc, nullptr)) return 0;
    const lark::JsonValue root(doc, "fuzz.json");
    auto readAll = [](const lark::JsonValue& _v, auto& _self) -> void {
        for (auto read :
             {+[](const lark::JsonValue& v) { v.Int(); }, +[](const lark::JsonValue& v) { v.Float(); },
              +[](const lark::JsonValue& v) { v.Bool(); }, +[](const lark::JsonValue& v) { v.String(); },
              +[](const lark::JsonValue& v) { lark::JsonColor(v); }}) {
            try {
                read(_v);
            } catch (const lark::JsonError&) {
            }
        }
        if (_v.IsObject())
            for (const auto& [key, member] : _v.Members()) _self(member, _self);
        if (_v.IsArray())
            for (const auto& element : _v.Elements()) _self(element, _self);
    };
    readAll(root, readAll);
    return 0;
}
