/*
 * Turns a coin payment or a count of watched adverts into a stored unlock. Both ways turn away an
 * owned pencil first and end in Unlock, which reports the event, plays the sound and writes the
 * flags. No state is kept here: each question is answered from CoreContext's store.
 */
#include "game/pencils/PencilShop.h"

#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/SaveData.h"
#include "game/loc/LocIDs.h"
#include "game/services/AnalyticsManager.h"

namespace Larkmoor::PencilShop {

namespace {

std::string AdsKey(const PencilDefinition& _pencil) {
    return "AdsWatched" + std::string(LocIDName(_pencil.nameId));
}

// The unlock's analytics, sound and flags.
void Unlock(const PencilDefinition& _pencil) {
    AnalyticsManager::SendGameAnalyticEvent("PencilUnlock:" + std::string(LocIDName(_pencil.nameId)));
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play("UI_Buy_Pencil");
    SetUnlocked(_pencil, true);
    SetAtLeastOneBought(true);
}

}  // namespace

bool Unlocked(const PencilDefinition& _pencil) {
    return IsPencilUnlocked(_pencil, CoreContext::Store());
}

void SetUnlocked(const PencilDefinition& _pencil, bool _unlocked) {
    CoreContext::Store().SetInt(PencilUnlockedKey(_pencil.nameId), _unlocked ? 1 : 0);
}

int AdsWatched(const PencilDefinition& _pencil) {
    return CoreContext::Store().GetInt(AdsKey(_pencil), 0);
}

bool AtLeastOneBought() {
    return ReadFlag(CoreContext::Store(), SaveKeys::AtLeastOneBought);
}

void SetAtLeastOneBought(bool _bought) {
    WriteFlag(CoreContext::Store(), SaveKeys::AtLeastOneBought, _bought);
}

bool CoinPurchase(const PencilDefinition& _pencil) {
    if (Unlocked(_pencil)) return false;  // a second tap, or a stale button: never paid twice
    if (!_pencil.free) {
        // Paying comes before Unlock, so a refused payment leaves the flags untouched. A free
        // pencil skips this block and needs no Game.
        Game* game = Game::Inst;
        if (!game || !game->SpendCoins(_pencil.coinCost)) return false;
    }
    Unlock(_pencil);
    return true;
}

bool AdWatched(const PencilDefinition& _pencil) {
    if (Unlocked(_pencil)) return false;
    // The new count is stored before the test, so progress is kept between adverts. With a cost of
    // 3, the first two calls store 1 and 2 and return false; the third unlocks.
    const int n = AdsWatched(_pencil) + 1;
    CoreContext::Store().SetInt(AdsKey(_pencil), n);
    if (n != _pencil.adCost) return false;
    Unlock(_pencil);
    return true;
}

Offer OfferFor(const PencilDefinition& _pencil) {
    if (Unlocked(_pencil)) return Offer::None;
    // Adverts are tested first, so a pencil with both prices is offered for adverts.
    if (_pencil.adCost > 0) return Offer::Adverts;
    if (_pencil.coinCost >= 1) return Offer::Coins;
    return Offer::None;
}

}  // namespace Larkmoor::PencilShop
