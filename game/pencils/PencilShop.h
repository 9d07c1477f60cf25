#pragma once
// Owning pencils: the stored unlock flag and advert progress of each pencil, buying with
// coins and unlocking with watched adverts. A pencil never locks again once unlocked, and an
// unlocked pencil is never paid for twice.

#include "game/core/ContentModel.h"

namespace Larkmoor {

namespace PencilShop {

bool Unlocked(const PencilDefinition& _pencil);
void SetUnlocked(const PencilDefinition& _pencil, bool _unlocked);
// Rewarded adverts watched towards the pencil (stored as "AdsWatched" + member name).
int AdsWatched(const PencilDefinition& _pencil);
bool AtLeastOneBought();
void SetAtLeastOneBought(bool _bought);

// Pays the coin price (nothing for a free pencil) and unlocks. False, with nothing spent or
// unlocked, when the balance is short or the pencil is already owned.
bool CoinPurchase(const PencilDefinition& _pencil);
// One more advert watched for the pencil; true when that was the last one it needed.
bool AdWatched(const PencilDefinition& _pencil);

// Which way the pencil is offered while locked: none (owned, or no price), coins, adverts.
enum class Offer { None, Coins, Adverts };
Offer OfferFor(const PencilDefinition& _pencil);

}  // namespace PencilShop

}  // namespace Larkmoor
