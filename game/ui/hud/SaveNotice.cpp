/*
 * Puts the save warning into a scene and later shows it on request, using the same timed notice
 * component as the coming-soon message.
 */
#include "game/ui/hud/SaveNotice.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ui/hud/ScreenKit.h"

namespace Larkmoor {

namespace {
constexpr const char* kNoticeName = "SaveNotice";
}

lark::GameObject* BuildSaveNotice(lark::Scene& _scene, lark::GameObject* _parent) {
    RegisterScreenKitContent();
    return InstantiateScreen(_scene, SaveNoticeFile, _parent);
}

bool ShowProgressNotSavedNotice(lark::Scene& _scene) {
    std::vector<ComingSoonNotice*> notices;
    _scene.FindComponents(notices, true);
    // Other notices share this component type, so the object's name picks the right one, and the
    // first match ends the search.
    for (ComingSoonNotice* n : notices)
        if (n->gameObject()->name == kNoticeName) {
            lark::Log::Warning("Telling the player that progress cannot be saved");
            n->Show();
            return true;
        }
    return false;
}

}  // namespace Larkmoor
