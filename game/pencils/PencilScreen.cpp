// The pencil screen as the player meets it, the equipped pencil riding the finger in play,
// the free-pen rotation on the game manager, and the report's "pencils" section.

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "game/core/Game.h"
#include "game/drawing/DrawingManager.h"
#include "game/loc/LocIDs.h"
#include "game/pencils/FreePens.h"
#include "game/pencils/PNL_PencilSelect.h"
#include "game/pencils/PencilShop.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/widgets/ColorVariants.h"

namespace Larkmoor {

using lark::Color;
using lark::GameObject;
using namespace menu_placement;

namespace {

// Indexed by a pencil's rarity cast to int in the report, and by the banner loop's counter in the
// builder, where an entry is both part of the object's name and the label's text key. The order
// has to match the rarity enum, and a fourth rarity would need an entry here as well as a longer
// loop there.
constexpr const char* kRarityNames[] = {"Common", "Rare", "Epic"};

// Reads the live singletons anew at each call and copes with the game, the screen or the free pens
// being absent. Without a game the list is empty and equipped is an empty string; without a screen
// selected is null and previewStrokes is 0, while nameColor and previewDecorations are left out
// altogether.
nlohmann::json PencilsSection() {
    nlohmann::json j;
    const Game* game = Game::Inst;
    // Made an array at once, so that without a game it is reported as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    if (game)
        for (const PencilDefinition& p : game->Pencils)
            list.push_back({{"id", std::string(LocIDName(p.nameId))},
                            {"rarity", kRarityNames[static_cast<int>(p.rarity)]},
                            {"unlocked", PencilShop::Unlocked(p)},
                            {"initiallyUnlocked", p.initiallyUnlocked},
                            {"free", p.free},
                            {"coinCost", p.coinCost},
                            {"adCost", p.adCost},
                            {"adsWatched", PencilShop::AdsWatched(p)},
                            {"template", p.templatePath}});
    j["pencils"] = list;
    j["equipped"] = game ? std::string(LocIDName(game->CurrentPencilId())) : "";
    j["atLeastOneBought"] = PencilShop::AtLeastOneBought();
    const PNL_PencilSelect* screen = PNL_PencilSelect::Inst;
    const PencilDefinition* selected = screen ? screen->SelectedPencil() : nullptr;
    // Both branches are built as json so that no selection is reported as null; a bare nullptr
    // beside a std::string would not become a JSON null.
    j["selected"] =
        selected ? nlohmann::json(std::string(LocIDName(selected->nameId))) : nlohmann::json(nullptr);
    j["previewStrokes"] = screen && screen->preview ? screen->preview->StrokesShown() : 0;
    if (screen && screen->nameText && screen->nameText->Text()) {
        const Color c = screen->nameText->Text()->color;
        j["nameColor"] = {c.r, c.g, c.b};
    }
    if (screen && screen->preview) {
        const PencilArt::Decorated& d = screen->preview->DecorationsShown();
        j["previewDecorations"] = {
            {"decals", d.decals}, {"start", d.start}, {"end", d.end}, {"travelling", d.travelling}};
    }
    // Starts as JSON null and turns into an object at the first keyed write, so without a FreePens
    // component the report's freePen is null.
    nlohmann::json free;
    if (const FreePens* f = FreePens::Inst) {
        const PencilDefinition* pen = FreePens::CurrentFreePen();
        free["offered"] = pen ? nlohmann::json(std::string(LocIDName(pen->nameId))) : nlohmann::json(nullptr);
        free["claimable"] = f->TimerRunning();
        free["claimed"] = f->PenClaimed();
        free["timeLeftSeconds"] = f->TimeLeft().count();
        // Relative to now, so a headless run reports the same every time.
        free["nextOfferInSeconds"] = std::chrono::duration_cast<std::chrono::seconds>(
                                         f->NextPenRefresh() - lark::PlatformClock::Current().Now())
                                         .count();
        free["popupShown"] = FreePens::CurrentPenPopupShown();
    }
    j["freePen"] = free;
    return j;
}

// The free pen's button on the navigation bar, its popup from the hub's play button, and its
// claim from the free-pen popup.
void HookFreePen() {
    // These hooks capture nothing and look FreePens::Inst up at each call. They can therefore be
    // installed before the component exists, as BuildPencilSelect does, and until then they answer
    // false and a claim does nothing.
    PNL_Nav::hooks.freePenTimerRunning = [] { return FreePens::Inst && FreePens::Inst->TimerRunning(); };
    MenuServices& services = MenuServices::Get();
    services.freePenWantsPopup = [] { return FreePens::Inst && FreePens::Inst->ShouldShowPopupOnStart(); };
    services.markFreePenPopupShown = [] { FreePens::SetCurrentPenPopupShown(true); };
    // Takes what the navigation hook holds at this moment, so the assignment above has to come
    // first, and replacing that hook later does not change this one.
    services.freePenTimerRunning = PNL_Nav::hooks.freePenTimerRunning;
    services.claimFreePen = [] {
        if (FreePens::Inst) FreePens::Inst->ClaimFreePen();
    };
}

// The equipped pencil rides the pointer in play (the drawing shows the grey one until told).
void HookEquippedPencil() {
    Game::spawnEquippedPencil = [](const PencilDefinition& _p) {
        // Without a drawing manager, or when no template is found at the path, nothing is spawned
        // and the drawing keeps the pencil it had.
        if (!DrawingManager::Inst) return;
        if (const GameObject* t = lark::ContentLibrary::Global().TryTemplate(_p.templatePath))
            DrawingManager::Inst->SpawnPencil(t);
    };
}

}  // namespace

// Asks for the offered pen at each update but reads its template only when the pointer differs
// from the last one, which spares rebuilding the shapes every frame. The comparison is by address,
// so a definition edited in place goes unnoticed. When the offer ends the art is emptied and Draw
// stops at its null check, while the label keeps the last name.
void FreePenPicture::Update() {
    const PencilDefinition* pen = FreePens::CurrentFreePen();
    if (pen == shown_) return;
    shown_ = pen;
    art_ = pen ? PencilArt::Of(lark::ContentLibrary::Global().TryTemplate(pen->templatePath)) : PencilArt{};
    if (nameLabel && pen) nameLabel->SetCSVLineNo(ToRow(pen->nameId));
}

void FreePenPicture::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer || !shown_) return;
    const lark::Rect& r = _ctx.screenRect;
    // The shorter side sets the size, so a wide box does not enlarge the pencil beyond its height.
    // A box 200 by 100 at the origin gives side 100, the tip at (70, 80) and 85 pixels per pencil
    // unit; y grows downwards, hence the plus for the lower left.
    const float side = std::min(r.width, r.height);
    // Leaning across its box, the tip at the lower left, as in the pencil list.
    art_.DrawSprite(*_ctx.renderer, {r.x + r.width * 0.5f - side * 0.3f, r.y + r.height * 0.5f + side * 0.3f},
                    side * 0.85f, 0, _ctx.alpha);
}

// Does nothing when the panel is null or has no IconRow under its FreePen card; a missing Note
// only leaves the picture without a label. Each call adds another picture, so it is meant to run
// once per popup.
void PlaceFreePenPicture(GameObject* _popupPanel) {
    GameObject* card = _popupPanel ? _popupPanel->FindDescendant("FreePen") : nullptr;
    GameObject* iconRow = card ? card->FindDescendant("IconRow") : nullptr;
    GameObject* note = card ? card->FindDescendant("Note") : nullptr;
    if (!iconRow) return;
    // The pen itself instead of the generic icon.
    if (GameObject* icon = iconRow->FindDescendant("Icon")) icon->SetActive(false);
    GameObject* o = iconRow->scene()->CreateObject("FreePenPicture", iconRow);
    o->AddComponent<lark::RectTransform>()->Stretch();
    auto* picture = o->AddComponent<FreePenPicture>();
    // Assigned right after creation because Update writes the name only when the offered pen
    // changes; a label set later would wait for the next pen.
    picture->nameLabel = note ? note->GetComponent<MenuLocText>() : nullptr;
}

// Installs the hooks and the report section, then builds the panel's objects and stores pointers
// to them in the screen's fields, through which the screen drives them. The tap listeners hold
// plain pointers to the screen and its buttons, which all live under this same panel.
PNL_PencilSelect* BuildPencilSelect(lark::Scene& _scene, GameObject* _canvas) {
    HookEquippedPencil();
    HookFreePen();
    // The component goes on the game manager's object, not on this panel, so the rotation does not
    // depend on the screen being open. The check keeps a second build from adding a second one.
    if (Game* game = Game::Inst; game && !game->gameObject()->GetComponent<FreePens>())
        game->gameObject()->AddComponent<FreePens>();
    lark::Report::SetSection("pencils", PencilsSection);

    MenuKit k(_scene, MenuStyle::Current());
    const MenuStyle& s = k.style();
    Panel* panel = CreatePanel(_scene, _canvas, PanelID::PencilSelect, "PencilSelect", s.panelFade);
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    GameObject* o = panel->gameObject();
    auto* nav = o->AddComponent<NavMenuPanel>();
    nav->showBackButton = true;
    nav->showSettingsButton = true;
    auto* screen = o->AddComponent<PNL_PencilSelect>();

    MenuLocText* title = k.LocLabel(o, "Title", "Pencils", lark::FontRole::Display, s.titleSize, s.ink);
    Adapt(title->gameObject(), {{0, 0}, {1, 0}, {0, 400}, {-120, 120}, {0.5f, 0}},
          {{0, 0}, {1, 0}, {0, 180}, {-600, 110}, {0.5f, 0}});

    // The preview card with the rarity banner on its corner and the name under it.
    GameObject* card = k.Card(o, "Preview", s.card, 50);
    Adapt(card, {{0.5f, 0}, {0.5f, 0}, {0, 560}, {900, 640}, {0.5f, 0}},
          {{0.25f, 0}, {0.25f, 0}, {40, 320}, {760, 560}, {0.5f, 0}});
    screen->bgImage = card->GetComponent<lark::UIImage>();
    GameObject* drawing = k.Node(card, "Drawing");
    Put(drawing, Inset(20, 20, 20, 20));
    screen->preview = drawing->AddComponent<PencilPreviewDrawing>();
    // The banners share one corner and start hidden. They are pushed in rarity order, so
    // rarityBanners[2] is the Epic one.
    for (int r = 0; r < 3; ++r) {
        GameObject* banner = k.Card(card, std::string("Banner") + kRarityNames[r], s.rarity[r], 30);
        Put(banner, At({0, 0}, {-20, -30}, {300, 96}));
        MenuLocText* l =
            k.LocLabel(banner, "Label", kRarityNames[r], lark::FontRole::Display, 52, s.buttonText);
        Put(l->gameObject(), Inset(16, 8, 16, 8));
        l->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
        banner->SetActive(false);
        screen->rarityBanners.push_back(banner);
    }
    screen->nameText = k.LocLabel(o, "PencilName", "Grey_Pencil", lark::FontRole::Display, 80, s.ink);
    // The name in its rarity's ink, which the screen's selection sets.
    auto* nameInk = screen->nameText->gameObject()->AddComponent<TextColorVariant>();
    nameInk->enumType = ColorVariantCategories::RarityColorTypes;
    // Keyed by the rarity's numeric value, matching the enum type named above.
    for (int r = 0; r < 3; ++r) nameInk->variants.push_back({r, s.rarityInk[r]});
    Adapt(screen->nameText->gameObject(), {{0, 0}, {1, 0}, {0, 1230}, {-200, 110}, {0.5f, 0}},
          {{0.5f, 0}, {1, 0}, {0, 330}, {-80, 110}, {0.5f, 0}});

    // The list: the selection in the middle, two neighbours each side, arrows at the ends.
    GameObject* strip = k.Node(o, "List");
    Adapt(strip, {{0, 0}, {1, 0}, {0, 1370}, {0, 220}, {0.5f, 0}},
          {{0.5f, 0}, {1, 0}, {0, 470}, {0, 200}, {0.5f, 0}});
    constexpr int kButtons = 5;
    for (int b = 0; b < kButtons; ++b) {
        // Integer division makes 5 / 2 equal 2, so the cards stand at -280, -140, 0, 140 and 280
        // around the strip's middle. At 124 wide they leave gaps of 16. An even count would leave
        // no card centred with its neighbours balanced.
        const float x = static_cast<float>(b - kButtons / 2) * 140;
        GameObject* holder = k.Card(strip, "PencilButton" + std::to_string(b), s.card, 30);
        Put(holder, At({0.5f, 0.5f}, {x, 0}, {124, 160}));
        GameObject* highlight = k.Card(holder, "Highlight", {0, 0, 0, 0}, 30);
        // Negative insets push the frame 10 beyond the card on each side, 144 by 180 around 124 by
        // 160; its fill is transparent, so only the outline shows.
        Put(highlight, Inset(-10, -10, -10, -10));
        highlight->GetComponent<lark::UIImage>()->outlineColor = s.coin;
        highlight->GetComponent<lark::UIImage>()->outlineWidth = 10;
        // The frame covers the whole card, so it must not take the taps meant for the holder's
        // button.
        highlight->GetComponent<lark::UIImage>()->raycastTarget = false;
        GameObject* art = k.Node(holder, "Art");
        Put(art, Inset(18, 12, 18, 12));
        // This component sits on the inset art node while the tap area, frame and icons belong to
        // the holder, so it is handed pointers to them.
        auto* button = art->AddComponent<UI_PencilButton>();
        button->screen = screen;
        button->holder = holder;
        button->highlighedObject = highlight;
        MenuIcon* lock = k.Icon(holder, "Lock", MenuIconKind::Lock, s.lock);
        Put(lock->gameObject(), At({1, 1}, {-10, -10}, {64, 64}));
        button->lockedIcon = lock->gameObject();
        MenuIcon* tick = k.Icon(holder, "Equipped", MenuIconKind::Star, s.star);
        Put(tick->gameObject(), At({1, 0}, {-10, 10}, {60, 60}));
        button->equippedIcon = tick->gameObject();
        auto* tap = holder->AddComponent<lark::UIButton>();
        tap->pressedOffset = {0, 6};
        button->tap = tap;
        // Captures the pointer by value, since the loop variable is gone by the time a tap
        // arrives.
        tap->AddListener([button] { button->BtnSelectPencil(); });
        // Pushed from left to right, so index 2 is the middle card.
        screen->currentButtons.push_back(button);
    }
    auto arrow = [&](const char* _name, bool _left) {
        lark::UIButton* b = k.IconButton(
            strip, _name, _left ? MenuIconKind::ArrowLeft : MenuIconKind::ArrowRight, s.secondary);
        // The offset changes sign with the anchor, so each arrow sits 20 inside its own end of the
        // strip.
        Put(b->gameObject(), At({_left ? 0.0f : 1.0f, 0.5f}, {_left ? 20.0f : -20.0f, 0}, {110, 110}));
        return b;
    };
    screen->prevButton = arrow("Prev", true);
    screen->prevButton->AddListener([screen] { screen->BtnPrev(); });
    screen->nextButton = arrow("Next", false);
    screen->nextButton->AddListener([screen] { screen->BtnNext(); });

    // One action at a time in the same place.
    GameObject* actions = k.Node(o, "Actions");
    Adapt(actions, {{0.5f, 0}, {0.5f, 0}, {0, 1640}, {760, s.buttonHeight}, {0.5f, 0}},
          {{0.75f, 0}, {0.75f, 0}, {0, 720}, {700, s.buttonHeight}, {0.5f, 0}});
    auto action = [&](const char* _name, const char* _caption, Color _fill) {
        lark::UIButton* b = k.Button(actions, _name, _fill, _caption, 64);
        // Zero insets make each button fill the whole Actions node, so two active ones would cover
        // each other: showing one means hiding the rest.
        Put(b->gameObject(), Inset(0, 0, 0, 0));
        return b;
    };
    lark::UIButton* equipped = action("EquippedButton", "Equipped", s.neutral);
    // Only a state display in the shape of a button, so it gets no listener either.
    equipped->interactable = false;
    screen->equippedButton = equipped->gameObject();
    lark::UIButton* equip = action("Equip", "Equip", s.primary);
    equip->AddListener([screen] { screen->BtnEquip(); });
    screen->equipButton = equip->gameObject();

    lark::UIButton* buy = action("BuyCoins", "", s.coin);
    buy->AddListener([screen] { screen->BtnBuyCoins(); });
    MenuIcon* coin = k.Icon(buy->gameObject(), "Coin", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), At({0.5f, 0.5f}, {-120, 0}, {100, 100}));
    // The price and the Free label below occupy the same box and both are left active here, so
    // showing one means hiding the other.
    screen->textCoinPrice =
        k.Label(buy->gameObject(), "Price", "0", lark::FontRole::Display, 72, s.buttonText);
    Put(screen->textCoinPrice->gameObject(), At({0.5f, 0.5f}, {60, 0}, {300, 110}));
    screen->textCoinPrice->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    screen->freePriceText =
        k.LocLabel(buy->gameObject(), "FreePrice", "Free", lark::FontRole::Display, 72, s.buttonText);
    Put(screen->freePriceText->gameObject(), At({0.5f, 0.5f}, {60, 0}, {300, 110}));
    screen->freePriceText->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    screen->buyCoinsButton = buy->gameObject();

    lark::UIButton* watch = action("WatchAd", "WatchVideo", s.hint);
    watch->AddListener([screen] { screen->BtnWatchAd(); });
    screen->watchAdsButton = watch->gameObject();
    // A child of the watch button, so it disappears with it; adCostObject also lets the badge be
    // switched on its own.
    GameObject* count = k.Card(watch->gameObject(), "AdCount", s.badge, 40);
    Put(count, At({1, 0}, {20, -30}, {170, 84}));
    screen->adWatchRequirement = k.Label(count, "Count", "0/0", lark::FontRole::Display, 50, s.buttonText);
    Put(screen->adWatchRequirement->gameObject(), Inset(8, 4, 8, 4));
    screen->adCostObject = count;
    // All four start hidden, so nothing can be bought or equipped before one has been switched on
    // for a selected pencil.
    for (GameObject* b :
         {screen->equippedButton, screen->equipButton, screen->buyCoinsButton, screen->watchAdsButton})
        b->SetActive(false);
    return screen;
}

}  // namespace Larkmoor
