/*
 * Builds the scratch-card panel in code: labels, card area, timer, buttons and the hidden
 * templates a round copies. BuildScratchie hangs everything under one panel and hands the pieces
 * to PNL_Scratchie through its fields, then sets the hook that starts a round and the report's
 * section. The prize template is made before the cards, because their spawn areas point at it.
 * Positions inside a card are in card units from its top-left corner, and the prizes' coverage
 * check adds them up, so nodes there go through TopLeft. ScratchieSection only reads state.
 */
#include "game/scratchie/ScratchieScreen.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UISystem.h"
#include "game/core/Game.h"
#include "game/foundation/Pooling.h"
#include "game/rewards/PNL_EOR.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieArt.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/UI_ScratchieObject.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"

namespace Larkmoor {

using lark::Color;
using lark::GameObject;
using lark::Vec2;
using namespace menu_placement;
namespace art = scratchie_art;

namespace {

constexpr float kPi = 3.14159265f;

// The sparkle that bursts from a prize as it is uncovered: rays and paper-bright sparks flying
// out and fading, timed from its spawn.
class SparkleBurst : public lark::Graphic {
    LARK_COMPONENT(SparkleBurst)
public:
    SparkleBurst() { raycastTarget = false; }
    float duration = 0.8f;
    Color tint{1.0f, 0.86f, 0.35f, 1};
    // The start is taken on enabling, not on construction, because bursts are pooled: the same
    // object plays again for a later prize when it is switched back on.
    void OnEnable() override { started_ = Now(); }
    void Draw(const lark::UIDrawContext& _c) override {
        if (!_c.renderer) return;
        // t runs from 0 to 1 over the duration, and nothing is drawn from 1 on. With the 0.8 s
        // default, 0.4 s gives t = 0.5: the rays are at half strength and, in a 260-pixel box,
        // reach 260 * 0.675 = 175.5.
        const float t = std::min(1.0f, (Now() - started_) / duration);
        if (t >= 1) return;
        const lark::Rect& r = _c.screenRect;
        const Vec2 c = r.center();
        const float reach = std::max(r.width, r.height) * (0.35f + 0.65f * t);
        const float fade = (1 - t) * _c.alpha;
        for (int i = 0; i < 12; ++i) {
            // Twelve rays stand 30 degrees apart, turned 0.3 radians so that none lies straight
            // along an axis. Odd rays run from 0.45 to 0.8 of the reach, even ones from 0.3 to
            // 1.0, which gives the star long and short points.
            const float a = 2 * kPi * i / 12 + 0.3f;
            const Vec2 dir{std::cos(a), std::sin(a)};
            const float inner = reach * (i % 2 ? 0.45f : 0.3f);
            const Vec2 from = c + dir * inner, to = c + dir * reach * (i % 2 ? 0.8f : 1.0f);
            _c.renderer->DrawLine(from, to, 7 * _c.scale.x, {tint.r, tint.g, tint.b, fade});
            _c.renderer->FillCircle(to, 6 * _c.scale.x * (1 - t * 0.5f), {1, 0.98f, 0.9f, fade});
        }
    }

private:
    float Now() const {
        const GameObject* o = gameObject();
        return o && o->scene() ? static_cast<float>(o->scene()->time().time()) : 0.0f;
    }
    float started_ = 0;
};

// The countdown's dial: a clock face whose hand follows the object's rotation.
class TimerDial : public lark::Graphic {
    LARK_COMPONENT(TimerDial)
public:
    TimerDial() { raycastTarget = false; }
    Color face{1.0f, 0.98f, 0.94f, 1}, ink{0.165f, 0.133f, 0.188f, 1}, accent{0.910f, 0.341f, 0.290f, 1};
    void Draw(const lark::UIDrawContext& _c) override {
        if (!_c.renderer) return;
        const lark::Rect& r = _c.screenRect;
        const Vec2 c = r.center();
        const float radius = std::min(r.width, r.height) * 0.5f;
        const float px = _c.scale.x;
        auto fade = [&](Color _k) { return Color{_k.r, _k.g, _k.b, _k.a * _c.alpha}; };
        _c.renderer->FillCircle(c, radius, fade(ink));
        _c.renderer->FillCircle(c, radius - 8 * px, fade(face));
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * kPi * i / 12;
            // Screen y runs down, so the minus on the cosine puts angle 0 at twelve o'clock, and
            // growing angles go clockwise.
            const Vec2 d{std::sin(a), -std::cos(a)};
            _c.renderer->DrawLine(c + d * (radius * 0.7f), c + d * (radius * 0.82f), 5 * px, fade(ink));
        }
        // Rotation counts anticlockwise in degrees, hence the minus: a localRotation of -90 gives
        // a = pi/2 and a hand of (1, 0), pointing at three o'clock. The ticks above use fixed
        // angles, so they stay put while the hand turns.
        const float a = -transform().localRotation() * kPi / 180;
        const Vec2 hand{std::sin(a), -std::cos(a)};
        _c.renderer->DrawLine(c, c + hand * (radius * 0.62f), 8 * px, fade(accent));
        _c.renderer->FillCircle(c, 9 * px, fade(ink));
    }
};

// Grows the card on landscape screens, where the canvas is taller in units; the card keeps its
// units (the foil's texels follow them).
class LandscapeScale : public lark::Component {
    LARK_COMPONENT(LandscapeScale)
public:
    float scale = 1.6f;
    void Update() override {
        const lark::UISystem* ui = lark::UISystem::Current();
        if (!ui) return;
        const Vec2 screen = ui->ScreenSize();
        // A square screen counts as upright: 1000 by 1000 gives 1, while 1920 by 1080 gives 1.6.
        // The transform is written only when the wanted scale differs, not on every update.
        const float want = screen.x > screen.y ? scale : 1.0f;
        if (transform().localScale().x != want) transform().SetLocalScale({want, want, 1});
    }
};

// Anchors and pivot all sit at the top-left corner, so anchoredPosition is simply the distance
// from the parent's corner. GetRelativeAnchoredPosition adds such offsets up the tree to place a
// prize on the foil; a node on that path with other anchors or another pivot would shift the
// coverage grid off the picture.
void TopLeft(GameObject* _o, Vec2 _at, Vec2 _size) {
    PlaceRect(*R(_o), {0, 0}, {0, 0}, _at, _size, {0, 0});
}

// The card's prize pop: grows past its size and settles.
void AddPrizeStates(lark::Animator& _a) {
    using P = lark::AnimProperty;
    using E = lark::AnimEase;
    lark::AnimState idle;
    idle.name = "Idle";
    // Both clips move the child Body and not the prize's root, because the coverage grid is
    // measured from the root's position and size. Idle holds scale 1, and Init plays it so that a
    // reused prize does not keep its last pop.
    idle.clip.tracks = {{"Body", P::Scale, E::Linear, {{0, 1}}}};
    _a.states.push_back(idle);
    lark::AnimState on;
    on.name = "On";
    on.clip.length = 0.45f;
    on.clip.tracks = {{"Body", P::Scale, E::EaseOut, {{0, 0.7f}, {0.18f, 1.3f}, {0.45f, 1}}},
                      {"Body", P::Rotation, E::EaseInOut, {{0, 0}, {0.15f, -12}, {0.3f, 8}, {0.45f, 0}}}};
    _a.states.push_back(on);
    _a.defaultState = "Idle";
}

struct Built {
    PNL_Scratchie* screen = nullptr;
    GameObject* templates = nullptr;
};

// The prize template: a sticker, the icon of what it pays and the amount.
GameObject* BuildPrize(MenuKit& _k, GameObject* _parent) {
    const MenuStyle& s = _k.style();
    GameObject* o = _k.Node(_parent, "Prize");
    TopLeft(o, {0, 0}, {art::kPrizeSize, art::kPrizeSize});
    auto* prize = o->AddComponent<UI_ScratchieObject>();
    GameObject* body = _k.Node(o, "Body");
    prize->image = body->AddComponent<lark::UIImage>();
    prize->image->raycastTarget = false;
    prize->characterSprites = art::PrizeStickers();
    MenuIcon* coin = _k.Icon(body, "Coins", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), At({0.5f, 0.5f}, {0, -16}, {74, 74}));
    MenuIcon* hint = _k.Icon(body, "Hints", MenuIconKind::Hint, s.hint);
    Put(hint->gameObject(), At({0.5f, 0.5f}, {0, -16}, {74, 74}));
    // The order follows RewardType, coins at 0 and hints at 1. Init shows only the icon whose
    // index equals the reward's type, which is why both can share one spot; swapping them here
    // would show the wrong icon.
    prize->rewardIcons = {coin->gameObject(), hint->gameObject()};
    prize->amountText = _k.Label(body, "Amount", "0", lark::FontRole::Display, 44, s.ink);
    Put(prize->amountText->gameObject(), At({0.5f, 1}, {0, -10}, {140, 52}));
    prize->amountText->gameObject()->AddComponent<lark::UIOutline>()->effectColor = s.card;
    auto* anim = o->AddComponent<lark::Animator>();
    AddPrizeStates(*anim);
    prize->anim = anim;
    return o;
}

// A layout's spawn areas (card units from the card's top-left) and whether a ribbon is printed
// over its middle.
struct LayoutPlan {
    std::vector<lark::Rect> areas;
    bool ribbon = false;
};

std::vector<LayoutPlan> LayoutPlans() {
    const lark::Rect f = art::kField;
    std::vector<LayoutPlan> plans;
    {  // four in a row
        LayoutPlan p;
        for (int i = 0; i < 4; ++i) p.areas.push_back({f.x + 20 + i * 210.0f, f.y + 30, 190, f.height - 60});
        plans.push_back(p);
    }
    {  // two by two
        LayoutPlan p;
        // Steps of 420 and 195 leave gaps of 40 across and 20 down, so the last area ends 830
        // units across and 390 down from the field's corner.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                p.areas.push_back({f.x + 30 + i * 420.0f, f.y + 20 + j * 195.0f, 380, 175});
        plans.push_back(p);
    }
    {  // five scattered under a ribbon; one stays empty
        LayoutPlan p;
        // The upper areas end 200 units down, or 180 for the middle one, and the lower ones start
        // at 220. The ribbon that BuildCard adds lies from 170 to 240, so its height cuts into
        // both rows.
        p.areas = {{f.x + 20, f.y + 20, 230, 180},
                   {f.x + 300, f.y + 20, 260, 160},
                   {f.x + 610, f.y + 20, 230, 180},
                   {f.x + 80, f.y + 220, 300, 170},
                   {f.x + 480, f.y + 220, 300, 170}};
        p.ribbon = true;
        plans.push_back(p);
    }
    return plans;
}

GameObject* BuildCard(MenuKit& _k, GameObject* _parent, int _look, GameObject* _prize) {
    // _look indexes art::Looks() unchecked here, so it has to be in range; paintCard uses the same
    // number later to choose the picture and the foil.
    GameObject* o = _k.Node(_parent, "Card_" + art::Looks()[static_cast<size_t>(_look)].name);
    TopLeft(o, {0, 0}, {art::kCardWidth, art::kCardHeight});
    auto* card = o->AddComponent<ScratchieDefinition>();
    card->cardName = art::Looks()[static_cast<size_t>(_look)].name;
    card->look = _look;
    GameObject* picture = _k.Node(o, "Picture");
    card->scratchImage = picture->AddComponent<lark::UIImage>();
    card->scratchImage->raycastTarget = false;
    int index = 0;
    for (const LayoutPlan& plan : LayoutPlans()) {
        GameObject* layout = _k.Node(o, "Layout_" + std::to_string(index++));
        TopLeft(layout, {0, 0}, {art::kCardWidth, art::kCardHeight});
        std::vector<ScratchieObjectSpawner*> spawners;
        for (size_t i = 0; i < plan.areas.size(); ++i) {
            GameObject* area = _k.Node(layout, "Area_" + std::to_string(i));
            const lark::Rect& r = plan.areas[i];
            TopLeft(area, {r.x, r.y}, {r.width, r.height});
            auto* spawner = area->AddComponent<ScratchieObjectSpawner>();
            spawner->possibleSpawns = {_prize};
            spawners.push_back(spawner);
        }
        if (plan.ribbon) {
            // Printed over the areas: what it hides of a prize does not count.
            GameObject* ribbon = _k.Node(layout, "Ribbon");
            const Vec2 size{art::kField.width * 0.5f, 70};
            TopLeft(ribbon, {art::kField.x + art::kField.width * 0.25f, art::kField.y + 170}, size);
            auto* image = ribbon->AddComponent<lark::UIImage>();
            image->raycastTarget = false;
            image->texture = art::RibbonPicture(static_cast<int>(size.x), static_cast<int>(size.y));
            // Each spawner of the layout gets the ribbon, however little its area touches it. The
            // coverage check tests cell by cell, so a prize clear of the ribbon loses nothing.
            for (ScratchieObjectSpawner* s : spawners) s->possibleObstructions = {image};
        }
        // index has already moved on, so 1 means the first layout, and it alone starts active.
        // Init skips obstructions that are not active in the hierarchy, so a layout has to be
        // switched on before its prizes are set up.
        layout->SetActive(index == 1);
        card->layouts.push_back(layout);
    }
    return o;
}

GameObject* BuildMarker(MenuKit& _k, GameObject* _parent) {
    const MenuStyle& s = _k.style();
    GameObject* o = _k.Node(_parent, "Marker");
    PlaceRect(*R(o), {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0.5f, 0.5f});
    auto* marker = o->AddComponent<UI_ScratchieReward>();
    GameObject* collected = _k.Card(o, "Collected", s.primary, 100);
    Put(collected, Inset(20, 20, 20, 20));
    GameObject* missed = _k.Card(o, "Missed", s.lock, 100);
    Put(missed, Inset(20, 20, 20, 20));
    MenuLocText* missedText =
        _k.LocLabel(missed, "Text", "ScratchieMissed", lark::FontRole::Display, 40, s.card);
    Put(missedText->gameObject(), At({0.5f, 0}, {0, -34}, {260, 60}));
    missedText->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    // Both faces fill the same 160-unit square of the 200-unit marker, so they cover one another
    // if both are left on.
    marker->collectedObject = collected;
    marker->missedObject = missed;
    MenuIcon* coin = _k.Icon(o, "Coins", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), At({0.5f, 0.5f}, {0, -18}, {90, 90}));
    MenuIcon* hint = _k.Icon(o, "Hints", MenuIconKind::Hint, s.hint);
    Put(hint->gameObject(), At({0.5f, 0.5f}, {0, -18}, {90, 90}));
    marker->typeObjects = {coin->gameObject(), hint->gameObject()};
    marker->quantityText = _k.Label(o, "Quantity", "0", lark::FontRole::Display, 52, s.card);
    Put(marker->quantityText->gameObject(), At({0.5f, 0.5f}, {0, 46}, {160, 60}));
    marker->quantityText->gameObject()->AddComponent<lark::UIOutline>()->width = 5;
    return o;
}

GameObject* BuildFlyout(MenuKit& _k, GameObject* _parent, const char* _name, MenuIconKind _kind, Color _c) {
    MenuIcon* icon = _k.Icon(_parent, _name, _kind, _c);
    GameObject* o = icon->gameObject();
    // The pivot is the icon's middle, so the position it is given is where its centre lands.
    PlaceRect(*R(o), {0, 0}, {0, 0}, {0, 0}, {90, 90}, {0.5f, 0.5f});
    o->AddComponent<PooledObject>();
    return o;
}

GameObject* BuildBurst(MenuKit& _k, GameObject* _parent) {
    GameObject* o = _k.Node(_parent, "RevealBurst");
    // Anchored to the centre of whatever it is spawned under, so the {0, 0} that Reveal sets puts
    // it in the middle of the prize.
    PlaceRect(*R(o), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 260}, {0.5f, 0.5f});
    o->AddComponent<SparkleBurst>();
    o->AddComponent<PooledObject>();
    return o;
}

// Gives a four-number array, or null for no object, no RectTransform or one not laid out yet,
// whose rectangle would mean nothing.
nlohmann::json Rect(const lark::GameObject* _o) {
    const auto* rt = _o ? _o->GetComponent<lark::RectTransform>() : nullptr;
    if (!rt || !rt->laidOut()) return nullptr;
    const lark::Rect& r = rt->screenRect();
    return {r.x, r.y, r.width, r.height};
}

// With no screen built the section holds only the "open" key, so a reader has to allow for the
// others being absent.
nlohmann::json ScratchieSection() {
    nlohmann::json j;
    const PNL_Scratchie* p = PNL_Scratchie::Inst;
    const PanelManager* panels = PanelManager::Instance;
    j["open"] = panels && panels->IsScreenEnabled(PanelID::Scratchie);
    if (!p) return j;
    j["phase"] = ScratchiePhaseName(p->phase);
    j["rounds"] = p->roundsPlayed;
    j["timeLeft"] = p->timeLeft;
    j["timerRunning"] = PNL_Scratchie::timerRunning;
    j["timerText"] = p->timerText ? p->timerText->text : "";
    j["timerShown"] = p->timerObject && p->timerObject->activeInHierarchy();
    j["found"] = p->rewardsFoundText ? p->rewardsFoundText->text : "";
    j["targetCoins"] = p->targetCoins;
    j["targetHints"] = p->targetHints;
    j["coinsWon"] = p->totalCoinsWon;
    j["hintsWon"] = p->totalHintsWon;
    // activeInHierarchy takes the parents into account. Both labels sit inside the button, so
    // "double" and "unlockAll" are false whenever "shown" is.
    j["offer"] = {{"shown", p->watchAdsButton && p->watchAdsButton->activeInHierarchy()},
                  {"double", p->watchAdsDouble && p->watchAdsDouble->activeInHierarchy()},
                  {"unlockAll", p->watchAdsUnlockAll && p->watchAdsUnlockAll->activeInHierarchy()}};
    j["flyoutsInFlight"] = p->flyoutInstances.size();
    const ScratchieMask* mask = p->mask;
    j["foilCleared"] = mask ? mask->ClearedShare() : 0.0f;
    j["foilCompleted"] = mask && mask->Completed;
    j["foilRect"] = mask ? Rect(mask->gameObject()) : nullptr;
    const ScratchieDefinition* card = PNL_Scratchie::CurrentScratchie;
    j["card"] = card ? nlohmann::json{{"index", p->scratchieIndex},
                                      {"name", card->cardName},
                                      {"layout", p->layoutIndex}}
                     : nlohmann::json(nullptr);
    nlohmann::json prizes = nlohmann::json::array();
    if (card)
        for (const ScratchieObjectSpawner* s : card->CurrentSpawners) {
            const UI_ScratchieObject* o = s->SpawnInstance;
            // An area left empty has no instance and is skipped, so this list can be shorter than
            // the layout's list of areas.
            if (!o) continue;
            prizes.push_back({{"type", o->Reward.type == RewardType::Coins ? "Coins" : "Hints"},
                              {"quantity", o->Reward.quantity},
                              {"revealed", o->IsRevealed},
                              {"hiddenCells", o->grid.hiddenPixels},
                              {"totalCells", o->grid.totalPixels},
                              {"rect", Rect(o->gameObject())}});
        }
    j["prizes"] = prizes;
    nlohmann::json markers = nlohmann::json::array();
    for (const UI_ScratchieReward* m : p->rewardInstances)
        markers.push_back({{"collected", m->collected}, {"shown", m->gameObject()->activeInHierarchy()}});
    j["markers"] = markers;
    return j;
}

}  // namespace

PNL_Scratchie* BuildScratchie(lark::Scene& _scene, GameObject* _canvas) {
    MenuKit k(_scene, MenuStyle::Current());
    const MenuStyle& s = k.style();
    Panel* panel = CreatePanel(_scene, _canvas, PanelID::Scratchie, "Scratchie", s.panelFade);
    panel->otherPanelsToShow = {PanelID::Currency};
    panel->otherPanelsToDisableWithThis = {PanelID::Currency};
    GameObject* o = panel->gameObject();
    auto* screen = o->AddComponent<PNL_Scratchie>();
    // The weights are relative and need not reach a round total. Here they add up to 101, so 250
    // coins come up about 4 times in 101 draws; coins hold 71 of the 101 and hints the other 30.
    screen->rewardDefinitions = {{30, RewardType::Coins, 25},  {25, RewardType::Coins, 50},
                                 {12, RewardType::Coins, 100}, {4, RewardType::Coins, 250},
                                 {20, RewardType::Hints, 1},   {8, RewardType::Hints, 2},
                                 {2, RewardType::Hints, 3}};
    screen->watchAdsCountdownTime = 5;
    screen->flyoutMinStrayY = 80;  // canvas units
    screen->flyoutMaxStrayY = 160;

    MenuLocText* title = k.LocLabel(o, "Title", "ScratchCard", lark::FontRole::Display, s.titleSize, s.ink);
    // The first placement is for an upright screen, the second for a wide one, where title, prompt
    // and card move 350 units left to make room for the status and buttons 800 units to the right.
    Adapt(title->gameObject(), At({0.5f, 0}, {0, 400}, {960, 110}), At({0.5f, 0}, {-350, 200}, {900, 100}));
    MenuLocText* prompt = k.LocLabel(o, "Prompt", "ScratchToReveal", lark::FontRole::Body, s.bodySize, s.ink);
    Adapt(prompt->gameObject(), At({0.5f, 0}, {0, 510}, {960, 80}), At({0.5f, 0}, {-350, 300}, {900, 70}));

    // The card, its foil and the markers share one box of card units.
    GameObject* area = k.Node(o, "CardArea");
    Adapt(area, At({0.5f, 0.5f}, {0, -80}, {art::kCardWidth, art::kCardHeight}),
          At({0.5f, 0.5f}, {-350, 100}, {art::kCardWidth, art::kCardHeight}));
    // Scaling the shared parent enlarges card, foil and markers together, so they stay aligned and
    // the number of foil texels per card unit does not change.
    area->AddComponent<LandscapeScale>();
    screen->scratchieHolder = k.Node(area, "Holder");
    GameObject* foil = k.Node(area, "Foil");
    TopLeft(foil, {0, 0}, {art::kCardWidth, art::kCardHeight});
    auto* mask = foil->AddComponent<ScratchieMask>();
    mask->scratchMask = foil->AddComponent<lark::UIImage>();
    mask->scratchMask->raycastTarget = false;
    screen->mask = mask;
    screen->rewardDisplayParent = k.Node(area, "Markers");
    // The foil's size in texels, cut to whole numbers. paintCard captures both values, so a later
    // change of the multiplier does not reach the foils it paints. At 0.5 texels per unit, 190
    // card units are 95 texels.
    const int maskW = static_cast<int>(art::kCardWidth * screen->tunables.textureSizeMultiplier);
    const int maskH = static_cast<int>(art::kCardHeight * screen->tunables.textureSizeMultiplier);

    // The timer and the prizes found: above the card's right corner, or beside it.
    GameObject* status = k.Node(o, "Status");
    Adapt(status, At({0.5f, 0.5f}, {0, 330}, {960, 150}), At({0.5f, 0.5f}, {800, -200}, {320, 330}));
    GameObject* timer = k.Node(status, "Timer");
    Adapt(timer, At({1, 0.5f}, {-20, 0}, {300, 140}), At({0.5f, 0}, {0, 0}, {300, 140}));
    GameObject* dial = k.Node(timer, "Dial");
    Put(dial, At({0, 0.5f}, {10, 0}, {130, 130}));
    dial->AddComponent<TimerDial>();
    // TimerDial reads the rotation of the object it sits on, so the hand is moved by turning this
    // object.
    screen->timerDial = dial;
    screen->timerText = k.Label(timer, "Seconds", "10", lark::FontRole::Display, 96, s.badge);
    Put(screen->timerText->gameObject(), At({1, 0.5f}, {-10, 0}, {140, 130}));
    screen->timerText->gameObject()->AddComponent<lark::UIOutline>()->width = 5;
    screen->timerObject = timer;
    timer->SetActive(false);
    GameObject* found = k.Card(status, "Found", s.card, 50);
    Adapt(found, At({0, 0.5f}, {20, 0}, {300, 120}), At({0.5f, 1}, {0, 0}, {300, 120}));
    found->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* star = k.Icon(found, "Star", MenuIconKind::Star, s.star);
    Put(star->gameObject(), At({0, 0.5f}, {24, 0}, {84, 84}));
    screen->rewardsFoundText = k.Label(found, "Count", "0/4", lark::FontRole::Display, 70, s.ink);
    Put(screen->rewardsFoundText->gameObject(), At({1, 0.5f}, {-20, 0}, {170, 100}));

    // The advert offer and the way on.
    GameObject* buttons = k.Node(o, "Buttons");
    Adapt(buttons, {{0, 1}, {1, 1}, {0, -140}, {-120, 2 * s.buttonHeight + 40}, {0.5f, 1}},
          {{0.5f, 1}, {0.5f, 1}, {800, -300}, {620, 2 * s.buttonHeight + 40}, {0.5f, 1}});
    lark::UIButton* watch = k.Button(buttons, "WatchAd", s.coin);
    Put(watch->gameObject(), Band({0, 0}, {1, 0.5f}, 10));
    // The listener holds a bare pointer to the screen. The button sits below the object that
    // carries the screen, so the two belong to one tree; a listener kept anywhere else would need
    // a check.
    watch->AddListener([screen] { screen->BtnWatchAd(); });
    MenuIcon* video = k.Icon(watch->gameObject(), "Video", MenuIconKind::Play, s.card);
    Put(video->gameObject(), At({0, 0.5f}, {70, 0}, {80, 80}));
    MenuLocText* doubleAll = k.LocLabel(watch->gameObject(), "Double", "ScratchieDouble",
                                        lark::FontRole::Display, 56, s.buttonText);
    Put(doubleAll->gameObject(), Inset(130, 10, 30, 10));
    doubleAll->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    MenuLocText* unlockAll = k.LocLabel(watch->gameObject(), "UnlockAll", "ScratchieUnlockAll",
                                        lark::FontRole::Display, 56, s.buttonText);
    // The two labels fill the same inset of the button, so one has to be hidden before the button
    // is shown, or the texts overlap.
    Put(unlockAll->gameObject(), Inset(130, 10, 30, 10));
    unlockAll->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    screen->watchAdsButton = watch->gameObject();
    screen->watchAdsDouble = doubleAll->gameObject();
    screen->watchAdsUnlockAll = unlockAll->gameObject();
    lark::UIButton* next = k.Button(buttons, "ScratchieNext", s.primary, "Next", 64);
    // Next has the lower half to itself, so it stays in place whether or not the advert button is
    // shown above it.
    Put(next->gameObject(), Band({0.2f, 0.5f}, {0.8f, 1}, 10));
    next->AddListener([screen] { screen->BtnNextLevel(); });
    screen->nextButton = next->gameObject();
    watch->gameObject()->SetActive(false);
    next->gameObject()->SetActive(false);

    // The templates the round spawns from, kept out of sight.
    GameObject* templates = k.Node(o, "Templates");
    // Switched off before anything is added, so nothing below becomes active in the hierarchy
    // while this node stays off. Copies have to be placed elsewhere to be seen.
    templates->SetActive(false);
    GameObject* prize = BuildPrize(k, templates);
    for (int look = 0; look < static_cast<int>(art::Looks().size()); ++look)
        screen->scratchieDefinitions.push_back(BuildCard(k, templates, look, prize));
    // Each card's art is painted once, when it is first dealt, and shared by its copies.
    screen->paintCard = [maskW, maskH](ScratchieDefinition& _card) {
        // These caches are static, so they outlast the screen and also serve one that is built
        // later.
        static std::vector<std::shared_ptr<lark::Texture>> pictures(art::Looks().size());
        static std::vector<std::shared_ptr<const std::vector<lark::Color32>>> foils(art::Looks().size());
        // The remainder keeps an odd look inside the lists: with four looks, 5 would take the art
        // of look 1.
        const size_t look = static_cast<size_t>(_card.look) % art::Looks().size();
        if (!pictures[look]) pictures[look] = art::CardPicture(static_cast<int>(look));
        // A picture does not depend on the mask's size but a foil does, so one cached at other
        // dimensions is painted again. The texels are shared as const, so scratching has to happen
        // on a copy, or the next deal would start with holes.
        if (!foils[look] || foils[look]->size() != static_cast<size_t>(maskW) * maskH)
            foils[look] = std::make_shared<const std::vector<lark::Color32>>(
                art::FoilTexels(static_cast<int>(look), maskW, maskH));
        if (_card.scratchImage) _card.scratchImage->texture = pictures[look];
        _card.foil = foils[look];
    };
    screen->rewardMarker = BuildMarker(k, templates);
    screen->flyoutPrefabs = {BuildFlyout(k, templates, "CoinFlyout", MenuIconKind::Coin, s.coin),
                             BuildFlyout(k, templates, "HintFlyout", MenuIconKind::Hint, s.hint)};
    screen->revealPfx = BuildBurst(k, templates);

    // The hook is static and can outlive this screen, so it looks up Inst when called instead of
    // capturing the pointer; with no screen it does nothing. Building another screen replaces the
    // hook.
    PNL_EOR::startScratchieRound = [] {
        if (PNL_Scratchie::Inst) PNL_Scratchie::Inst->Init();
    };
    lark::Report::SetSection("scratchie", ScratchieSection);
    return screen;
}

void InstallScratchieBackKey(Game& _game) {
    // With no rule named Level, find_if gives end() and the new rule goes last, so this has to be
    // called after the level's rule is added. Each call inserts another copy.
    auto at = std::find_if(_game.backKeyRules.begin(), _game.backKeyRules.end(),
                           [](const BackKeyRule& _r) { return _r.name == "Level"; });
    _game.backKeyRules.insert(at, {"Scratchie",
                                   [] {
                                       const PanelManager* m = PanelManager::Instance;
                                       // The handler below uses Inst without a check and relies on
                                       // this condition having just held.
                                       return PNL_Scratchie::Inst && m && m->GetPanel(PanelID::Scratchie) &&
                                              m->IsScreenEnabled(PanelID::Scratchie);
                                   },
                                   [] { PNL_Scratchie::Inst->BtnBack(); }});
}

}  // namespace Larkmoor
