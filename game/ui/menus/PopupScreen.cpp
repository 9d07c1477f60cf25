/*
 * Turns a table of popup descriptions into ready-made, hidden cards under one panel, and carries
 * out what their buttons do. BuildPopupLayouts adds the PNL_Popups component, binds its methods
 * into the table's button actions, has BuildCard make a card per entry, then hands the component
 * the labels it must keep up to date. A press runs the button's action and then, as a rule,
 * reports the button's index to the popup queue. Advert offers differ: they stay open, and the
 * reward callback pays out and confirms them. Adverts, analytics and quitting go through the hooks
 * in MenuServices, each tested before it is called.
 */
#include "game/ui/menus/PopupScreen.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/loc/LocManager.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

using lark::Color;
using lark::FontRole;
using lark::GameObject;
using namespace menu_placement;

void PNL_Popups::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_Popups::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

// Polls the remotely configured hint count each frame and rewrites the message only when it
// differs from the last number shown. The label is null until BuildPopupLayouts has made the
// FreeHints card, and shownFreeHints_ is left alone until then, so the first count is not lost.
void PNL_Popups::Update() {
    const int hints = RemoteSync::FreeAdHints();
    if (!freeHintsMessage || hints == shownFreeHints_) return;
    shownFreeHints_ = hints;
    freeHintsMessage->SetSubstitutes({std::to_string(hints)});
}

// Serves the advert button of both the HintStore and the FreeHints card. With no advert hook it
// returns at once and the card stays open.
void PNL_Popups::GetFreeHints() {
    MenuServices& services = MenuServices::Get();
    if (!services.showRewarded) return;
    // The callback captures nothing and looks up the game, services and panels again, because it
    // runs when the advert ends and any of them may be gone by then. It confirms index 0, the only
    // button on either card, since that button is built with closes set to false.
    services.showRewarded("FreeHInts", [] {
        if (Game* game = Game::Inst)
            game->SetHintsAvailable(game->HintsAvailable() + RemoteSync::FreeAdHints());
        if (MenuServices::Get().designEvent) MenuServices::Get().designEvent("FreeHInts");
        if (PanelManager* panels = PanelManager::Instance; panels && panels->popupController)
            panels->popupController->PopupConfirmed(0);
    });
}

// The Quit card's button closes in the usual way, so its listener still confirms the popup if this
// call returns.
void PNL_Popups::BtnQuit() {
    if (MenuServices::Get().quit) MenuServices::Get().quit();
}

namespace {
void Design(const char* _event) {
    if (MenuServices::Get().designEvent) MenuServices::Get().designEvent(_event);
}
void PlayAudio(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}
// Translates a text key to the row id that PopupInfo takes. Without a localisation manager the
// result is LocIDs::None.
LocIDs RowOfKey(const char* _key) {
    return LocManager::instance ? static_cast<LocIDs>(LocManager::instance->RowOfKey(_key)) : LocIDs::None;
}
// Closes an advert offer from its reward callback. Index 0 fits because each card that ends here
// has a single button.
void ConfirmPopup() {
    if (PanelManager* panels = PanelManager::Instance; panels && panels->popupController)
        panels->popupController->PopupConfirmed(0);
}
}  // namespace

// Refreshes the coins on offer whenever the component is enabled, which also draws an amount if
// none is pending. The null check matters because the label is assigned only after the component
// has been added.
void PNL_Popups::OnEnable() {
    if (coinQtyLabel) coinQtyLabel->SetSubstitutes({std::to_string(CurrentFreeCoins())});
}

// A stored 0, or a missing entry, means that no offer is pending. An amount is then drawn and
// stored, so that the number on the card and the later payout read the same value instead of
// drawing twice.
int PNL_Popups::CurrentFreeCoins() {
    lark::SettingsStore& store = CoreContext::Store();
    int coins = store.GetInt(CurrentFreeCoinsKey, 0);
    if (coins == 0) {
        // Raising the upper bound to at least lo keeps the range from turning upside down when the
        // two remote values disagree: a minimum of 50 with a maximum of 20 gives lo = hi = 50 and
        // a call of Range(50, 51).
        const int lo = RemoteSync::AdCoinsMin(), hi = std::max(lo, RemoteSync::AdCoinsMax());
        coins = lark::Random::Global().Range(lo, hi + 1);
        store.SetInt(CurrentFreeCoinsKey, coins);
    }
    return coins;
}

// Storing 0 ends the current offer, so the next CurrentFreeCoins draws a new one.
void PNL_Popups::SetCurrentFreeCoins(int _coins) {
    CoreContext::Store().SetInt(CurrentFreeCoinsKey, _coins);
}

// Only a stored 1 counts as shown; a missing entry reads as not shown.
bool PNL_Popups::RateMeShown() {
    return CoreContext::Store().GetInt(RateMeShownKey, 0) == 1;
}

void PNL_Popups::SetRateMeShown(bool _shown) {
    CoreContext::Store().SetInt(RateMeShownKey, _shown ? 1 : 0);
}

// The boost starts only from the reward callback. The popup is confirmed there even when no boost
// hook is set.
void PNL_Popups::BtnCoinBoostAd() {
    MenuServices& services = MenuServices::Get();
    if (!services.showRewarded) return;
    services.showRewarded("CoinBoost", [] {
        if (MenuServices::Get().startCoinBoost) MenuServices::Get().startCoinBoost();
        ConfirmPopup();
    });
}

void PNL_Popups::BtnFreeCoins() {
    MenuServices& services = MenuServices::Get();
    if (!services.showRewarded) return;
    services.showRewarded("FreeCoins", [] {
        // The amount on offer is paid once: it is cleared in the same frame's writes.
        const int coins = CurrentFreeCoins();
        // The amount must be read before this line: after it, CurrentFreeCoins would draw a fresh
        // number. With 120 on offer, coins holds 120, the store goes to 0 and 120 is awarded.
        SetCurrentFreeCoins(0);
        if (Game* game = Game::Inst) game->AwardCoins(coins);
        ConfirmPopup();
        Design("FreeCoins");
        PlayAudio("UI_Buy_CoinBoost");
    });
}

// Claiming the pen is left to its hook; this method only ties it to the advert, then closes the
// card, logs the event and plays the sound.
void PNL_Popups::BtnFreePen() {
    MenuServices& services = MenuServices::Get();
    if (!services.showRewarded) return;
    services.showRewarded("FreePen", [] {
        if (MenuServices::Get().claimFreePen) MenuServices::Get().claimFreePen();
        ConfirmPopup();
        Design("FreePen");
        PlayAudio("UI_Buy_CoinBoost");
    });
}

// False both when no rating hook is set and when the hook reports that the prompt cannot show, so
// a caller needs only one test.
bool PNL_Popups::ShowRateMe() {
    return MenuServices::Get().showRatePrompt && MenuServices::Get().showRatePrompt();
}

namespace {
// One answer to the feedback question, then a word of thanks.
void Feedback(const char* _event) {
    Design(_event);
    // The feedback card is still open at this point, because its button listener confirms it only
    // after the action returns. The thanks therefore goes through PopupOrQueue.
    if (PanelManager* panels = PanelManager::Instance; panels && panels->popupController)
        panels->popupController->PopupOrQueue(PopupInfo(RowOfKey("FeedbackThanks"), nullptr, LocIDs::None,
                                                        {LocIDs::Confirm_Ok}, PopupIDs::Okay));
}
}  // namespace

void PNL_Popups::BtnFeedbackTooEasy() {
    Feedback("Feedback:TooEasy");
}
void PNL_Popups::BtnFeedbackTooHard() {
    Feedback("Feedback:TooHard");
}
void PNL_Popups::BtnFeedbackTooManyAds() {
    Feedback("Feedback:TooManyAds");
}
void PNL_Popups::BtnFeedbackNotEnoughVariety() {
    Feedback("Feedback:NotEnoughVariety");
}

// The answer is logged before the hook is tried, so a "yes" is counted even where no notifications
// service is set.
void PNL_Popups::BtnNotifications() {
    lark::Log::Info("Attempting to register for local notifications");
    Design("Notifications:Yes");
    if (MenuServices::Get().registerNotifications) MenuServices::Get().registerNotifications();
}

void PNL_Popups::BtnDeclineNotifications() {
    Design("Notifications:No");
}

namespace {

// What a button of a popup does. `closes`: the popup is confirmed after the action; an offer
// stays open until its advert pays out.
struct PopupButton {
    const char* name;
    const char* captionKey;
    // Picks the primary colour; otherwise the button is neutral and its caption is recoloured
    // dark.
    bool primary;
    // May be empty, for a button that only closes the popup.
    std::function<void()> action;
    bool closes = true;
};

struct PopupSpec {
    PopupIDs id;
    // Becomes the name of the card's holder node.
    const char* name;
    const char* titleKey;
    // Null means that no message row is built and the container is given no message label.
    const char* messageKey;
    MenuIconKind icon;
    Color iconColor;
    // The order is part of the contract: a button's position is the index reported to
    // PopupConfirmed and its slot in confirmButtonText.
    std::vector<PopupButton> buttons;
    // One localisation key per row. Having any of these drops the icon and shortens the message
    // row.
    std::vector<const char*> extraLines;  // more rows under the message (credits)
    // A line under the message that keeps its own text when a caller replaces the message
    // (the coins on offer under the no-coins explanation).
    const char* noteKey = nullptr;
    // Buttons one above the other under the message instead of side by side at the bottom.
    bool buttonColumn = false;
};

// Builds one popup as a holder with a card inside: a column of fixed-height rows, the buttons, and
// a close button in the corner. The container on the holder collects the labels that are filled in
// later. The queue is kept by pointer in the listeners, so it must outlive the buttons.
PopupWindowContainer* BuildCard(MenuKit& _k, GameObject* _panel, PopupWindowUI& _queue, const PopupSpec& _p) {
    const MenuStyle& s = _k.style();
    GameObject* holder = _k.Node(_panel, _p.name);
    auto* container = holder->AddComponent<PopupWindowContainer>();
    container->popupId = _p.id;

    GameObject* card = _k.Card(holder, "Card", s.paper, 60);
    Adapt(card, At({0.5f, 0.5f}, {0, 0}, {900, 1040}), At({0.5f, 0.5f}, {0, 0}, {1300, 1040}));
    auto* column = _k.Node(card, "Column");
    Put(column, Inset(60, 40, 60, 60));
    auto* v = column->AddComponent<lark::VerticalLayoutGroup>();
    v->spacing = 24;
    v->controlChildWidth = true;
    v->childAlignment = {0.5f, 0};

    // Only the height counts here: the column controls its children's width, so 100 is a
    // placeholder.
    auto row = [&](const char* _name, float _height) {
        GameObject* r = _k.Node(column, _name);
        PlaceRect(*R(r), {0, 0}, {0, 0}, {0, 0}, {100, _height}, {0, 0});
        return r;
    };
    MenuLocText* title =
        _k.LocLabel(row("TitleRow", 130), "Title", _p.titleKey, FontRole::Display, s.titleSize, s.ink);
    Put(title->gameObject(), Inset(150, 0, 150, 0));  // clear of the close button
    container->titleText = title;
    // Extra lines or a button column need the space, so those cards go without an icon.
    if (_p.extraLines.empty() && !_p.buttonColumn) {
        MenuIcon* icon = _k.Icon(row("IconRow", 190), "Icon", _p.icon, _p.iconColor);
        Put(icon->gameObject(), At({0.5f, 0.5f}, {0, 0}, {190, 190}));
    }
    if (_p.messageKey) {
        // Heights are chosen so that the rows fit the 1040-unit card. Credits gets 120, NoCoins
        // 210 because of its note, and Quit 260. For NoCoins the rows come to 130 + 190 + 210 +
        // 150, plus three gaps of 24, which is 752.
        const float height = !_p.extraLines.empty() || _p.buttonColumn ? 120.0f
                             : _p.noteKey                              ? 210.0f
                                                                       : 260.0f;
        MenuLocText* message = _k.LocLabel(row("MessageRow", height), "Message", _p.messageKey,
                                           FontRole::Body, s.bodySize, s.ink);
        container->messageText = message;
    }
    // BuildPopupLayouts later finds this label by the name "Note", so the two must be renamed
    // together.
    if (_p.noteKey)
        _k.LocLabel(row("NoteRow", 150), "Note", _p.noteKey, FontRole::Display, s.bodySize, s.ink);
    for (const char* line : _p.extraLines)
        _k.LocLabel(row(line, 64), "Line", line, FontRole::Body, s.bodySize * 0.85f, s.ink);

    // The buttons share the bottom of the card, or stand in a column under the message.
    GameObject* buttons = _p.buttonColumn ? row("Buttons", 0) : _k.Node(card, "Buttons");
    const float buttonHeight = _p.buttonColumn ? s.buttonHeight * 0.75f : s.buttonHeight;
    if (_p.buttonColumn) {
        auto* bv = buttons->AddComponent<lark::VerticalLayoutGroup>();
        bv->spacing = 20;
        bv->controlChildWidth = true;
        bv->childAlignment = {0.5f, 0};
        const float n = static_cast<float>(_p.buttons.size());
        // The row was created with height 0, so its real height is set here for the outer column
        // to leave room. Feedback's four buttons need 4 * buttonHeight + 3 * 20.
        R(buttons)->sizeDelta.y = n * buttonHeight + (n - 1) * bv->spacing;
    } else {
        // Stretched along the card's bottom edge: the negative width is taken off the card's own,
        // so a 900-wide card leaves 780 for the buttons, and they sit 50 above the edge.
        Put(buttons, {{0, 1}, {1, 1}, {0, -50}, {-120, s.buttonHeight}, {0.5f, 1}});
        auto* h = buttons->AddComponent<lark::HorizontalLayoutGroup>();
        h->spacing = 30;
        h->controlChildWidth = true;
        h->childAlignment = {0.5f, 0.5f};
    }
    for (size_t i = 0; i < _p.buttons.size(); ++i) {
        const PopupButton& b = _p.buttons[i];
        lark::UIButton* button =
            _k.Button(buttons, b.name, b.primary ? s.primary : s.neutral, b.captionKey, 60);
        PlaceRect(*R(button->gameObject()), {0, 0}, {0, 0}, {0, 0}, {100, buttonHeight}, {0, 0});
        GameObject* caption = button->gameObject()->FindDescendant("Caption");
        auto* label = caption ? caption->GetComponent<MenuLocText>() : nullptr;
        // Dark text on the light button: no light outline around it.
        if (label && label->Text() && !b.primary) {
            label->Text()->color = s.ink;
            if (auto* outline = label->gameObject()->GetComponent<lark::UIOutline>()) outline->width = 0;
        }
        // Pushed even when null, so that entry i still belongs to button i.
        container->confirmButtonText.push_back(label);
        const int index = static_cast<int>(i);
        PopupWindowUI* queue = &_queue;
        // The action and flag are copied because the spec table is local to BuildPopupLayouts and
        // is gone before any press. The action runs before the confirmation. Quit's "No" has no
        // action, so it only calls PopupConfirmed(1).
        button->AddListener([action = b.action, closes = b.closes, queue, index] {
            if (action) action();
            if (closes) queue->PopupConfirmed(index);
        });
    }

    // A child of the card rather than of the column, so the row layout does not move it. It
    // cancels instead of confirming, which lets the player leave an offer without watching the
    // advert.
    lark::UIButton* close = _k.IconButton(card, "Close", MenuIconKind::Close, s.badge);
    Put(close->gameObject(), At({1, 0}, {-30, 30}, {s.smallButton, s.smallButton}));
    PopupWindowUI* queue = &_queue;
    close->AddListener([queue] { queue->PopupCancelled(); });
    container->cancelButton = close->gameObject();
    // The cards all share one panel, so each is left inactive once built; otherwise they would lie
    // on top of one another.
    holder->SetActive(false);
    return container;
}

}  // namespace

// Call it once per panel. The dim layer is created before the cards so that it lies behind them,
// and the component is added before the table because the button actions capture its pointer.
void BuildPopupLayouts(MenuKit& _k, GameObject* _panel, PopupWindowUI& _queue) {
    const MenuStyle& s = _k.style();
    // Behind the card the screen dims and takes every tap.
    auto* dim = _k.Node(_panel, "Dim")->AddComponent<lark::UIImage>();
    dim->color = {s.ink.r, s.ink.g, s.ink.b, 0.55f};
    auto* screen = _panel->AddComponent<PNL_Popups>();

    auto hints = [screen] { screen->GetFreeHints(); };
    auto quit = [screen] { screen->BtnQuit(); };
    auto boost = [screen] { screen->BtnCoinBoostAd(); };
    auto freeCoins = [screen] { screen->BtnFreeCoins(); };
    auto freePen = [screen] { screen->BtnFreePen(); };
    auto notifyYes = [screen] { screen->BtnNotifications(); };
    auto notifyNo = [screen] { screen->BtnDeclineNotifications(); };
    // Has no action, so pressing it simply confirms index 0.
    const PopupButton ok{"Okay", "Confirm_Ok", true, nullptr};
    // Entries follow the field order of PopupSpec. A false at the end of a button marks an advert
    // offer that its reward callback must close. Feedback passes a null note key only to reach the
    // buttonColumn flag after it. Okay, Default and YesNo have no message key, so their cards are
    // built without a message row.
    const std::vector<PopupSpec> specs = {
        {PopupIDs::HintStore,
         "HintStore",
         "Hints",
         "OutOfHints",
         MenuIconKind::Hint,
         s.hint,
         {{"GetHints", "GetHints", true, hints, false}},
         {}},
        {PopupIDs::FreeHints,
         "FreeHints",
         "FreeHintsTitle",
         "FreeHintsMessage",
         MenuIconKind::Hint,
         s.hint,
         {{"WatchVideo", "WatchVideo", true, hints, false}},
         {}},
        {PopupIDs::Quit,
         "Quit",
         "Generic_Quit",
         "Popup_Quit",
         MenuIconKind::Home,
         s.secondary,
         {{"Yes", "Confirm_Yes", false, quit}, {"No", "Confirm_No", true, nullptr}},
         {}},
        {PopupIDs::SeasonUnlock,
         "SeasonUnlock",
         "SeasonLocked",
         "SeasonLockedMessage",
         MenuIconKind::Lock,
         s.lock,
         {ok},
         {}},
        {PopupIDs::WhatsNew,
         "WhatsNew",
         "WhatsNew",
         "WhatsNewMessage",
         MenuIconKind::Gift,
         s.badge,
         {ok},
         {}},
        {PopupIDs::Credits,
         "Credits",
         "Credits",
         "CreditsThanks",
         MenuIconKind::Star,
         s.star,
         {ok},
         {"CreditsGameDesign", "CreditsProgramming", "CreditsArt", "CreditsSound", "CreditsSpecialThanks"}},
        // Too few coins (a pencil) or none earned (the jackpot): the caller's explanation, and
        // the free coins on offer for an advert.
        {PopupIDs::NoCoins,
         "NoCoins",
         "NotEnoughCoins",
         "NeedMoreCoins",
         MenuIconKind::Coin,
         s.coin,
         {{"WatchVideo", "WatchVideo", true, freeCoins, false}},
         {},
         "FreeCoinsMessage"},
        {PopupIDs::CoinBoost,
         "CoinBoost",
         "CoinBoost",
         "CoinBoostMessage",
         MenuIconKind::Bolt,
         s.hint,
         {{"WatchVideo", "WatchVideo", true, boost, false}},
         {}},
        {PopupIDs::FreePen,
         "FreePen",
         "FreePen",
         "FreePenMessage",
         MenuIconKind::Pencil,
         s.badge,
         {{"WatchVideo", "WatchVideo", true, freePen, false}},
         {},
         "FreePen"},  // the pen's own name once the pencils are placed
        {PopupIDs::Notifications,
         "Notifications",
         "Notifications",
         "NotificationsPrompt",
         MenuIconKind::Calendar,
         s.secondary,
         {{"TurnOn", "TurnOn", true, notifyYes}, {"NotNow", "NotNow", false, notifyNo}},
         {}},
        {PopupIDs::Rate,
         "Rate",
         "GameName",
         "RateUs_Enjoying",
         MenuIconKind::Star,
         s.star,
         {{"Yes", "Confirm_Yes", true, nullptr}, {"Later", "RateUs_Later", false, nullptr}},
         {},
         "RateUs_Review"},
        {PopupIDs::Feedback,
         "Feedback",
         "FeedbackTitle",
         "FeedbackPrompt",
         MenuIconKind::Star,
         s.star,
         {{"TooEasy", "TooEasy", false, [screen] { screen->BtnFeedbackTooEasy(); }},
          {"TooHard", "TooHard", false, [screen] { screen->BtnFeedbackTooHard(); }},
          {"TooManyAds", "TooManyAds", false, [screen] { screen->BtnFeedbackTooManyAds(); }},
          {"NotEnoughVariety", "NotEnoughVariety", false,
           [screen] { screen->BtnFeedbackNotEnoughVariety(); }}},
         {},
         nullptr,
         true},
        {PopupIDs::FTUEDrawIn,
         "FTUEDrawIn",
         "Tutorial",
         "DrawInHold",
         MenuIconKind::Pencil,
         s.secondary,
         {{"GotIt", "GotIt", true, nullptr}},
         {"DrawInGoal"}},
        {PopupIDs::Okay, "Okay", "Confirm_Ok", nullptr, MenuIconKind::Star, s.star, {ok}, {}},
        {PopupIDs::Default, "Default", "Confirm_Ok", nullptr, MenuIconKind::Star, s.star, {ok}, {}},
        {PopupIDs::YesNo,
         "YesNo",
         "Confirm_Yes",
         nullptr,
         MenuIconKind::Star,
         s.star,
         {{"Yes", "Confirm_Yes", true, nullptr}, {"No", "Confirm_No", false, nullptr}},
         {}},
    };
    for (const PopupSpec& spec : specs) {
        PopupWindowContainer* c = BuildCard(_k, _panel, _queue, spec);
        if (spec.id == PopupIDs::FreeHints)
            screen->freeHintsMessage = dynamic_cast<MenuLocText*>(c->messageText);
        // Null for cards without a note key, in which case noteLabel is null too.
        GameObject* note = c->gameObject()->FindDescendant("Note");
        auto* noteLabel = note ? note->GetComponent<MenuLocText>() : nullptr;
        // OnEnable writes the coins on offer into this note. It is separate from the message, so a
        // caller's own explanation does not overwrite the amount.
        if (spec.id == PopupIDs::NoCoins) screen->coinQtyLabel = noteLabel;
        // The rating prompt names the game even when it is raised by id alone.
        if (spec.id == PopupIDs::Rate && c->messageText)
            c->messageText->SetSubstituteStrings({std::string(PNL_Popups::ProductName)}, true);
    }

    // A popup that belongs to a screen not built yet says so instead of showing nothing.
    PopupSpec soon{PopupIDs::None,     "ComingSoon", "ComingSoon", nullptr,
                   MenuIconKind::Gift, s.comingSoon, {ok},         {}};
    // Built like the others but kept out of the table, as it has no id of its own and is reached
    // only through the queue's fallback pointer.
    _queue.fallback = BuildCard(_k, _panel, _queue, soon);
}

}  // namespace Larkmoor
