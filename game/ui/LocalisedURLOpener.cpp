#include "game/ui/LocalisedURLOpener.h"

#include "engine/core/Log.h"
#include "engine/platformsvc/PlatformServices.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

LocalisedURLOpener::LocalisedURLOpener(const LocalisedURLOpener& _other)
    : Component(_other),
      UILocLabelBase("LocalisedURLOpener"),
      key(_other.key),
      fallbackUrlToOpen(_other.fallbackUrlToOpen) {
    isTranslated = _other.isTranslated;
    csvLineNo = _other.csvLineNo;
}

void LocalisedURLOpener::Awake() {
    if (const LocManager* m = LocManager::instance)
        if (int row = m->RowOfKey(key); row > 0) csvLineNo = row;
    OnCreate();
}

bool LocalisedURLOpener::OpenURL() {
    // The language may have changed since the last refresh reached this object.
    if (LocManager::instance) Refresh();
    const std::string& url = urlToOpen.empty() ? fallbackUrlToOpen : urlToOpen;
    lark::UrlOpener* opener = lark::PlatformServices::Current().urls;
    if (!opener) {
        lark::Log::Warning("No link opener: '" + url + "' stays closed");
        return false;
    }
    return opener->Open(url);
}

void LocalisedURLOpener::Fields(lark::FieldVisitor& _v) {
    _v.Field("key", key);
    _v.Field("csvLineNo", csvLineNo);
    _v.Field("isTranslated", isTranslated);
    _v.Field("fallbackUrlToOpen", fallbackUrlToOpen);
}

}  // namespace Larkmoor
