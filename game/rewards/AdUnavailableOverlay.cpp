/*
 * Keeps a list of the living overlay components and lets one of them answer the advert manager's
 * request for the notice. Awake lists the component and takes the manager's hook if it is free;
 * OnDestroy undoes both. The static helpers act on the whole list, not just on the hook's owner.
 */
#include "game/rewards/AdUnavailableOverlay.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/services/AdManager.h"

namespace Larkmoor {

namespace {
std::vector<AdUnavailableOverlay*>& Live() {
    static std::vector<AdUnavailableOverlay*> live;
    return live;
}
AdUnavailableOverlay* installed = nullptr;
}  // namespace

AdUnavailableOverlay::~AdUnavailableOverlay() {
    // Covers a component destroyed without OnDestroy; after an earlier call there is nothing left
    // to erase and installed_ is already false.
    OnDestroy();
}

void AdUnavailableOverlay::Awake() {
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
    if (!AdManager::showAdUnavailableOverlay) {
        installed_ = true;
        installed = this;
        AdManager::showAdUnavailableOverlay = [] {
            if (installed) installed->Show();
        };
    }
}

void AdUnavailableOverlay::OnDestroy() {
    std::erase(Live(), this);
    if (installed_) {
        installed_ = false;
        if (installed == this) {
            installed = nullptr;
            AdManager::showAdUnavailableOverlay = nullptr;
        }
    }
}

void AdUnavailableOverlay::Show() {
    if (overlay) overlay->SetActive(true);
}

void AdUnavailableOverlay::Hide() {
    if (overlay) overlay->SetActive(false);
}

bool AdUnavailableOverlay::IsShown() const {
    // Tests the whole hierarchy, so a card under a hidden parent does not count as shown.
    return overlay && overlay->activeInHierarchy();
}

bool AdUnavailableOverlay::Showing() {
    return std::any_of(Live().begin(), Live().end(),
                       [](const AdUnavailableOverlay* o) { return o->IsShown(); });
}

void AdUnavailableOverlay::HideAll() {
    for (AdUnavailableOverlay* o : Live()) o->Hide();
}

void AdUnavailableOverlay::Fields(lark::FieldVisitor& _v) {
    _v.Object("overlay", overlay);
}

}  // namespace Larkmoor
