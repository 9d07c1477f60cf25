#include "game/ui/LocalisedURLOpener.h"

#include "engine/core/Log.h"
#include "engine/platformsvc/PlatformServices.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

bool LocalisedURLOpener::OpenURL() {
    // The key may have been set, or the language changed, since the last refresh.
    ResolveKey();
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
    RowFields(_v);
    _v.Field("fallbackUrlToOpen", fallbackUrlToOpen);
}

}  // namespace Larkmoor
