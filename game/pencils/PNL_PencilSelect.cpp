/*
 * Runs the pencil screen and the animated stroke preview on its card. The selection is one number,
 * currentIndex: the list buttons and arrows change it through SetActivePencil, which has
 * UpdateButtons rebuild what the screen shows from the shop and the game, then restarts the
 * preview if the selection moved. Equipping, buying and finished adverts end in UpdateButtons as
 * well, so nothing on the screen keeps its own copy of what is owned. The preview is a two-phase
 * loop driven by Update, moving to a stroke's start and then drawing it, while Draw only turns the
 * stored fractions into pixels.
 */
#include "game/pencils/PNL_PencilSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Controls.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/loc/LocIDs.h"
#include "game/loc/LocManager.h"
#include "game/pencils/PencilShop.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/ColorVariants.h"

namespace Larkmoor {

using lark::Vec2;

namespace {

// A row of the text table that has no member of its own.
LocIDs RowOf(const char* _key) {
    return LocManager::instance ? static_cast<LocIDs>(LocManager::instance->RowOfKey(_key)) : LocIDs::None;
}

// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp makes the result exactly 1
// once time is up, which the preview's tests for the end of a phase rely on.
float Smooth(float _t) {
    _t = std::clamp(_t, 0.0f, 1.0f);
    return _t * _t * (3 - 2 * _t);
}

float DeltaTime() {
    lark::Runtime* rt = lark::Runtime::Current();
    // Unscaled, so the preview keeps its pace whatever the game's time scale is; without a runtime
    // it assumes 60 frames a second.
    return rt ? rt->time().unscaledDeltaTime() : 1.0f / 60.0f;
}

float GameTime() {
    lark::Runtime* rt = lark::Runtime::Current();
    return rt ? rt->time().realtimeSinceStartup() : 0.0f;
}

Vec2 Bezier(const Vec2 (&_p)[4], float _t) {
    const float u = 1 - _t;
    const float a = u * u * u, b = 3 * u * u * _t, c = 3 * u * _t * _t, d = _t * _t * _t;
    return {a * _p[0].x + b * _p[1].x + c * _p[2].x + d * _p[3].x,
            a * _p[0].y + b * _p[1].y + c * _p[2].y + d * _p[3].y};
}

const lark::GameObject* TemplateOf(const PencilDefinition& _p) {
    return lark::ContentLibrary::Global().TryTemplate(_p.templatePath);
}

void SetActive(lark::GameObject* _o, bool _on) {
    if (_o && _o->activeSelf() != _on) _o->SetActive(_on);
}

void PlayAudio(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}

}  // namespace

// --- the preview --------------------------------------------------------------------------------

void PencilPreviewDrawing::Show(const PencilArt& _art) {
    art_ = _art;
    lines_.clear();
    // Makes NextStroke skip the comparison with an earlier stroke and put the pencil at its start
    // without a visible move from wherever the last preview left it.
    firstLine_ = true;
    dir_ = 1;
    rot_ = lastRot_ = 0;
    active_ = true;
    NextStroke();
}

Vec2 PencilPreviewDrawing::GetPointOnOval(float _degrees) const {
    // With the default offset and size, 0 degrees is the top of the oval at (0.5, 0.25) and 90
    // degrees its left end at (0.18, 0.55).
    const float a = _degrees * 3.14159265f / 180.0f;
    // Counter-clockwise from up; fractions run down the rectangle, so y flips.
    return {drawingOffset.x - std::sin(a) * drawingSize.x, drawingOffset.y - std::cos(a) * drawingSize.y};
}

void PencilPreviewDrawing::NextStroke() {
    auto& random = lark::Random::Global();
    // Never the same or the opposite direction as the last stroke.
    do {
        // A diagonal plus up to 20 degrees either way. Two picks of the same diagonal then differ
        // by at most 40 degrees and are rejected, while neighbouring diagonals differ by at least
        // 50 and pass, so a fitting direction exists. This separation needs a randomisation below
        // 22.5.
        rot_ = static_cast<float>(random.Range(0, 4)) * 90 + 45 +
               random.Range(-drawingRotationRandomisation, drawingRotationRandomisation);
    } while (!firstLine_ &&
             (std::abs(rot_ - lastRot_) < 45 || std::abs(rot_ - std::fmod(lastRot_ + 180, 360.0f)) < 45));
    const float skew = random.Range(drawingMinSkewRandomisation, drawingMaxSkewRandomisation);
    const float s = static_cast<float>(EdUtils::RandomSign());
    curve_[0] = GetPointOnOval(rot_);
    // The two inner control points lie on opposite sides of the stroke, which bends it into an S.
    // For rotation 45, dir_ 1, skew 20 and s 1 the four points sit at 45, 115, 295 and 225
    // degrees.
    curve_[1] = GetPointOnOval(rot_ + dir_ * 90 - skew * s);
    curve_[2] = GetPointOnOval(rot_ + dir_ * 270 - skew * s);
    curve_[3] = GetPointOnOval(rot_ + dir_ * 180);
    // Swaps the side the next stroke bends towards first.
    dir_ = -dir_;
    moveFrom_ = pencilAt_;
    phase_ = Phase::Moving;
    t_ = firstLine_ ? drawingTime : 0;  // the first stroke starts where it is at once
}

void PencilPreviewDrawing::Update() {
    if (!active_) return;
    t_ += DeltaTime();
    // Both phases last drawingTime, so a full stroke takes 1.8 seconds at the default 0.9. A time
    // of zero finishes each phase in a single update.
    const float k = Smooth(drawingTime > 0 ? t_ / drawingTime : 1);
    if (phase_ == Phase::Moving) {
        pencilAt_ = {moveFrom_.x + (curve_[0].x - moveFrom_.x) * k,
                     moveFrom_.y + (curve_[0].y - moveFrom_.y) * k};
        if (k < 1) return;
        // The oldest stroke goes before the new one is added, so with numLines at 3 no more than
        // three are on show.
        if (static_cast<int>(lines_.size()) >= numLines) lines_.erase(lines_.begin());
        // The new stroke begins with its start point, giving the drawing phase a last line to
        // append to.
        lines_.push_back({curve_[0]});
        phase_ = Phase::Drawing;
        t_ = 0;
        return;
    }
    pencilAt_ = Bezier(curve_, k);
    // One point is added per update, so the spacing follows the frame rate and the easing; the
    // last point falls on the curve's end because k is then exactly 1.
    lines_.back().push_back(pencilAt_);
    if (k < 1) return;
    // Both fields must be set before NextStroke, which reads them to keep the new direction away
    // from the stroke just finished.
    firstLine_ = false;
    lastRot_ = rot_;
    NextStroke();
}

void PencilPreviewDrawing::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer || !active_) return;
    const lark::Rect& r = _ctx.screenRect;
    const float side = std::min(r.width, r.height);
    // World units on the card: the preview line is drawn well wider than in play.
    const float lineScale = side * 0.45f;
    // Gathered afresh on each draw: decals are summed over the strokes, and the flags are set if
    // any stroke had that decoration.
    decorated_ = {};
    for (const auto& line : lines_) {
        points_.clear();
        for (Vec2 p : line) points_.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
        const PencilArt::Decorated d =
            art_.DrawLine(*_ctx.renderer, points_, lineScale, _ctx.alpha, GameTime());
        decorated_.decals += d.decals;
        decorated_.start |= d.start;
        decorated_.end |= d.end;
        decorated_.travelling |= d.travelling;
    }
    // Rocking only while it waits between strokes.
    float angle = 0;
    // Swings up to 8 degrees either way, once in about 1.6 seconds.
    if (phase_ == Phase::Moving && !firstLine_) angle = 8 * std::sin(GameTime() * 4);
    art_.DrawSprite(*_ctx.renderer, {r.x + pencilAt_.x * r.width, r.y + pencilAt_.y * r.height},
                    side * pencilScale, angle, _ctx.alpha);
}

// --- a list button ------------------------------------------------------------------------------

void UI_PencilButton::Init(int _pencilIndex) {
    pencilIndex = _pencilIndex;
    const Game* game = Game::Inst;
    const bool valid = game && _pencilIndex >= 0 && _pencilIndex < static_cast<int>(game->Pencils.size());
    // The list passes indices beyond either end on purpose; those entries are hidden here and the
    // rest of the set-up is skipped.
    SetActive(holder ? holder : gameObject(), valid);
    if (!valid) return;
    const PencilDefinition& p = game->Pencils[static_cast<size_t>(_pencilIndex)];
    art_ = PencilArt::Of(TemplateOf(p));
    SetActive(equippedIcon, _pencilIndex == game->CurrentPencilIndex);
    SetActive(lockedIcon, !PencilShop::Unlocked(p));
    const bool selected = screen && _pencilIndex == screen->currentIndex;
    SetActive(highlighedObject, selected);
    if (tap) tap->interactable = !selected;
}

void UI_PencilButton::BtnSelectPencil() {
    if (screen && pencilIndex >= 0) screen->SetActivePencil(pencilIndex);
}

void UI_PencilButton::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    const lark::Rect& r = _ctx.screenRect;
    const float side = std::min(r.width, r.height);
    // The pencil leans across the card, its tip at the lower left.
    art_.DrawSprite(*_ctx.renderer, {r.x + r.width * 0.22f, r.y + r.height * 0.8f}, side * 0.95f, 0,
                    _ctx.alpha);
}

// --- the screen ---------------------------------------------------------------------------------

void PNL_PencilSelect::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_PencilSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_PencilSelect::OnEnable() {
    // UpdatePencils returns early when there is no game or no pencils, and then no action button
    // may be left over from the last visit.
    SetActive(equippedButton, false);
    SetActive(equipButton, false);
    SetActive(buyCoinsButton, false);
    SetActive(watchAdsButton, false);
    UpdatePencils();
}

const PencilDefinition* PNL_PencilSelect::SelectedPencil() const {
    const Game* game = Game::Inst;
    if (!game || currentIndex < 0 || currentIndex >= static_cast<int>(game->Pencils.size())) return nullptr;
    return &game->Pencils[static_cast<size_t>(currentIndex)];
}

void PNL_PencilSelect::UpdatePencils() {
    const Game* game = Game::Inst;
    if (!game || game->Pencils.empty()) return;
    int start = game->CurrentPencilIndex;
    // A player who never acquired a pencil starts on the first free one.
    if (!PencilShop::AtLeastOneBought())
        for (size_t i = 0; i < game->Pencils.size(); ++i)
            if (game->Pencils[i].free) {
                start = static_cast<int>(i);
                break;
            }
    // Forces SetActivePencil to see a change, so the preview starts again even if the same pencil
    // is selected as before.
    currentIndex = -1;
    SetActivePencil(start);
}

void PNL_PencilSelect::RefreshPencils() {
    // The middle button is the selection; the others its neighbours in list order.
    const int middle = static_cast<int>(currentButtons.size()) / 2;
    for (size_t b = 0; b < currentButtons.size(); ++b)
        currentButtons[b]->Init(currentIndex + static_cast<int>(b) - middle);
}

void PNL_PencilSelect::SetActivePencil(int _index) {
    const Game* game = Game::Inst;
    if (!game || _index < 0 || _index >= static_cast<int>(game->Pencils.size())) return;
    // Choosing the current index again still refreshes the buttons but leaves the running preview
    // alone.
    const bool changed = _index != currentIndex;
    currentIndex = _index;
    UpdateButtons();
    if (changed && preview) {
        const PencilArt art = PencilArt::Of(TemplateOf(game->Pencils[static_cast<size_t>(_index)]));
        preview->Show(art);
        if (bgImage) bgImage->color = art.darkPreviewBg ? darkBg : lightBg;
    }
}

void PNL_PencilSelect::UpdateButtons() {
    const PencilDefinition* p = SelectedPencil();
    if (!p) return;
    const Game* game = Game::Inst;
    if (nameText) nameText->SetKey(LocIDName(p->nameId));
    for (size_t i = 0; i < rarityBanners.size(); ++i)
        SetActive(rarityBanners[i], static_cast<int>(i) == static_cast<int>(p->rarity));
    ColorVariantManager::SetColorIndex(ColorVariantCategories::RarityColorTypes, static_cast<int>(p->rarity));
    const bool unlocked = PencilShop::Unlocked(*p);
    const bool equipped = game && currentIndex == game->CurrentPencilIndex;
    SetActive(equippedButton, equipped);
    SetActive(equipButton, !equipped && unlocked);
    // A pencil with an advert cost is offered through adverts alone, so the coin and advert
    // buttons are never on together.
    SetActive(buyCoinsButton, !unlocked && p->coinCost >= 1 && p->adCost == 0);
    if (textCoinPrice) {
        textCoinPrice->SetText(p->free ? "" : std::to_string(p->coinCost));
        SetActive(textCoinPrice->gameObject(), !p->free);
    }
    if (freePriceText) SetActive(freePriceText->gameObject(), p->free);
    SetActive(watchAdsButton, !unlocked && p->adCost > 0);
    SetActive(adCostObject, !unlocked && p->adCost > 0);
    // Reads as watched over needed, such as 2/5.
    if (adWatchRequirement)
        adWatchRequirement->SetText(std::to_string(PencilShop::AdsWatched(*p)) + "/" +
                                    std::to_string(p->adCost));
    if (prevButton) prevButton->interactable = currentIndex > 0;
    if (nextButton)
        nextButton->interactable = game && currentIndex + 1 < static_cast<int>(game->Pencils.size());
    // Comes last and relies on currentIndex being set already, as each list button compares itself
    // with it.
    RefreshPencils();
}

void PNL_PencilSelect::BtnNext() {
    const Game* game = Game::Inst;
    // At the last pencil this selects the same index again. With an empty list it gives -1, which
    // SetActivePencil ignores.
    if (game) SetActivePencil(std::min(currentIndex + 1, static_cast<int>(game->Pencils.size()) - 1));
}

void PNL_PencilSelect::BtnPrev() {
    SetActivePencil(std::max(currentIndex - 1, 0));
}

void PNL_PencilSelect::BtnEquip() {
    const PencilDefinition* p = SelectedPencil();
    Game* game = Game::Inst;
    // The lock is checked here as well as by the button's visibility, because BtnBuyCoins calls
    // this directly.
    if (!p || !game || !PencilShop::Unlocked(*p)) return;
    game->SetCurrentPencilId(p->nameId);
    // The id has to be set first, since the prefab asked for is that of the current pencil.
    if (Game::spawnEquippedPencil) Game::spawnEquippedPencil(game->CurrentPencilPrefab());
    UpdateButtons();
    PlayAudio("UI_Equip_Pencil");
}

void PNL_PencilSelect::BtnBuyCoins() {
    const PencilDefinition* p = SelectedPencil();
    if (!p) return;
    if (PencilShop::CoinPurchase(*p)) {
        // Bought: it is the one the player draws with from now on.
        BtnEquip();
        return;
    }
    // A purchase that failed on a pencil already owned is no lack of coins, so the popup is kept
    // for locked ones.
    if (!PencilShop::Unlocked(*p))
        if (PanelManager* panels = PanelManager::Instance; panels && panels->popupController)
            panels->popupController->PopupOrQueue(PopupInfo(
                RowOf("NotEnoughCoins"), nullptr, RowOf("NeedMoreCoins"), {LocIDs::None}, PopupIDs::NoCoins));
}

void PNL_PencilSelect::BtnWatchAd() {
    const PencilDefinition* p = SelectedPencil();
    if (!p || !AdManager::Inst) return;
    const LocIDs id = p->nameId;
    // The callback may run after the selection has moved or the screen has gone. It therefore
    // captures the id rather than the pencil or this, credits the pencil chosen when the button
    // was pressed, and looks up Inst again.
    AdManager::Inst->ShowRewardedAd("PencilUnlock", [id] {
        AnalyticsManager::SendGameAnalyticEvent("PencilUnlockAd");
        auto it = Game::PencilLookup.find(id);
        if (it == Game::PencilLookup.end()) return;
        PencilShop::AdWatched(it->second);
        if (PNL_PencilSelect* self = Inst) self->UpdateButtons();
    });
}

}  // namespace Larkmoor
