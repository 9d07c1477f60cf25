/*
 * Registers the UI component types and the named operations that content can use, and builds a
 * sample screen in code. RegisterUiContent fills the global registry with types first, then with
 * operations, each pairing a component type and a name with a small function that receives the
 * authored argument as text. BuildUiGallery assembles its objects with a few local helpers, where
 * Box places, Card paints and Label or LocLabel writes, and returns the root that holds them.
 * CycleGalleryLanguage steps the language through the localisation manager if there is one, and
 * otherwise steps the text language alone.
 */
#include "game/ui/UiSetup.h"

#include "game/loc/LocManager.h"
#include "game/ui/LocalisedImageSwitch.h"
#include "game/ui/LocalisedURLOpener.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/widgets/AudioUITriggers.h"
#include "game/ui/widgets/ColorVariants.h"
#include "game/ui/widgets/ScrollWidgets.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Notifiers.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

namespace {

// An argument that ParsePanelID does not accept becomes MainMenu, so the operations below need no
// error path.
PanelID PanelArg(const std::string& _arg) {
    return ParsePanelID(_arg).value_or(PanelID::MainMenu);
}
// Reads the number at the start of an authored argument: "0.5" and "0.5s" both give 0.5, since
// std::stof ignores what follows the number.
float FloatArg(const std::string& _arg, float _fallback) {
    try {
        return _arg.empty() ? _fallback : std::stof(_arg);
    } catch (...) {
        // std::stof throws when no number leads the text or when the value does not fit a float;
        // both end in the fallback.
        return _fallback;
    }
}

}  // namespace

void RegisterUiContent() {
    auto& r = lark::ComponentRegistry::Global();
    r.Register<lark::Canvas>();
    r.Register<lark::CanvasGroup>();
    r.Register<lark::RectTransform>();
    r.Register<lark::UIImage>();
    r.Register<lark::UIText>();
    r.Register<lark::UIRichText>();
    r.Register<lark::UIRawImage>();
    r.Register<UILocLabelText>();
    r.Register<UILocLabelTextMesh>();
    r.Register<LocalisedURLOpener>();
    r.Register<LocalisedImageSwitch>();
    r.Register<lark::UIOutline>();
    r.Register<lark::UIShadow>();
    r.Register<lark::UIButton>();
    r.Register<lark::UISlider>();
    r.Register<lark::ScrollRect>();
    r.Register<lark::HorizontalLayoutGroup>();
    r.Register<lark::VerticalLayoutGroup>();
    r.Register<lark::GridLayoutGroup>();
    r.Register<lark::Animator>();

    r.Register<Panel>();
    r.Register<PanelManager>();
    r.Register<NavMenuPanel>();
    r.Register<PNL_Nav>();
    r.Register<PopupWindowUI>();
    r.Register<PopupWindowContainer>();
    r.Register<PanelNotifier>();
    r.Register<PanelSwitchNotifier>();
    r.Register<PopupWindowNotifier>();
    r.Register<ScreenCover>();
    r.Register<TriggerScreenCover>();
    r.Register<UI3DBackground>();
    r.Register<UI3DBackgroundNotifier>();
    r.Register<SimpleFTUE>();
    r.Register<GameSelectAnimToggler>();

    r.Register<IntField>();
    r.Register<FloatField>();
    r.Register<TimeField>();
    r.Register<TextField>();
    r.Register<TextFieldNoLoc>();
    r.Register<EnableSwitch>();
    r.Register<ColourField>();
    r.Register<AnimationField>();
    r.Register<GenericField>();

    r.Register<Fader>();
    r.Register<ScrollSnap>();
    r.Register<SuperButton>();
    r.Register<ButtonWithCooldown>();
    r.Register<ViewportBars>();
    r.Register<ScrollShrink>();
    r.Register<ScrollShrinkItem>();
    r.Register<ItemScroller>();
    r.Register<UIScrollingUV>();
    r.Register<ImageColorVariant>();
    r.Register<RawImageColorVariant>();
    r.Register<TextColorVariant>();
    r.Register<SpriteRendererColorVariant>();
    RegisterAudioUITriggerOperations();

    // The success result of OpenURL is dropped, as the operation returns nothing.
    r.RegisterOperation<LocalisedURLOpener>("OpenURL",
                                            [](LocalisedURLOpener& l, const std::string&) { l.OpenURL(); });

    r.RegisterOperation<Panel>("PerformDefaultOnTransition",
                               [](Panel& p, const std::string&) { p.PerformDefaultOnTransition(); });
    r.RegisterOperation<Panel>("PerformDefaultOffTransition",
                               [](Panel& p, const std::string&) { p.PerformDefaultOffTransition(); });
    r.RegisterOperation<Panel>("NavigateBack", [](Panel& p, const std::string&) { p.NavigateBack(); });
    r.RegisterOperation<Panel>("ReturnToScreen",
                               [](Panel& p, const std::string& a) { p.ReturnToScreen(PanelArg(a)); });
    // Operations are registered per component type, so Panel and PanelManager can each have a
    // NavigateBack.
    r.RegisterOperation<PanelManager>("NavigateBack",
                                      [](PanelManager& m, const std::string&) { m.NavigateBack(); });
    r.RegisterOperation<PanelManager>(
        "EnableScreen", [](PanelManager& m, const std::string& a) { m.EnableScreen(PanelArg(a)); });
    r.RegisterOperation<PanelManager>(
        "DisableScreen", [](PanelManager& m, const std::string& a) { m.DisableScreen(PanelArg(a)); });
    r.RegisterOperation<PanelNotifier>("TransitionAll",
                                       [](PanelNotifier& n, const std::string&) { n.TransitionAll(); });
    r.RegisterOperation<PanelNotifier>("Switch", [](PanelNotifier& n, const std::string&) { n.Switch(); });
    r.RegisterOperation<PanelSwitchNotifier>("Switch",
                                             [](PanelSwitchNotifier& n, const std::string&) { n.Switch(); });
    r.RegisterOperation<PopupWindowNotifier>(
        "ShowPopup", [](PopupWindowNotifier& n, const std::string&) { n.ShowPopup(); });
    // The argument is read as a float and cut toward zero, so "2" and "2.9" both pass 2; a missing
    // or unreadable one passes 0.
    r.RegisterOperation<PopupWindowUI>("PopupConfirmed", [](PopupWindowUI& p, const std::string& a) {
        p.PopupConfirmed(static_cast<int>(FloatArg(a, 0)));
    });
    r.RegisterOperation<PopupWindowUI>("PopupCancelled",
                                       [](PopupWindowUI& p, const std::string&) { p.PopupCancelled(); });
    r.RegisterOperation<PNL_Nav>("BtnHome", [](PNL_Nav& n, const std::string&) { n.BtnHome(); });
    r.RegisterOperation<PNL_Nav>("BtnSettings", [](PNL_Nav& n, const std::string&) { n.BtnSettings(); });
    r.RegisterOperation<PNL_Nav>("BtnPencils", [](PNL_Nav& n, const std::string&) { n.BtnPencils(); });
    r.RegisterOperation<PNL_Nav>("BtnBack", [](PNL_Nav& n, const std::string&) { n.BtnBack(); });
    r.RegisterOperation<SimpleFTUE>("FTUEComplete",
                                    [](SimpleFTUE& f, const std::string&) { f.FTUEComplete(); });
    // Converts its argument to an int in the same way, with location 0 as the fallback.
    r.RegisterOperation<UI3DBackgroundNotifier>("SetLocation",
                                                [](UI3DBackgroundNotifier& n, const std::string& a) {
                                                    n.SetLocation(static_cast<int>(FloatArg(a, 0)));
                                                });
    // Registers nine operations with one body. Each callback carries its own name and compares it
    // with the nine candidates; as these all differ, exactly one fade runs.
    for (const char* op : {"FadeOnBlack", "FadeOnWhite", "FadeOnColor", "FadeOffBlack", "FadeOffWhite",
                           "FadeOffColor", "FadeFlashBlack", "FadeFlashWhite", "FadeFlashColor"}) {
        // Holding a std::string and not the pointer makes the comparisons below look at the
        // characters.
        std::string name = op;
        // The name is captured by value because the local ends with this pass of the loop, while
        // the callback is kept for later.
        r.RegisterOperation<TriggerScreenCover>(name, [name](TriggerScreenCover& t, const std::string& a) {
            // An event authored without a duration gets the cover's default time; "0.25" passes
            // 0.25.
            float d = FloatArg(a, ScreenCover::defaultFadeTime);
            if (name == "FadeOnBlack") t.FadeOnBlack(d);
            if (name == "FadeOnWhite") t.FadeOnWhite(d);
            if (name == "FadeOnColor") t.FadeOnColor(d);
            if (name == "FadeOffBlack") t.FadeOffBlack(d);
            if (name == "FadeOffWhite") t.FadeOffWhite(d);
            if (name == "FadeOffColor") t.FadeOffColor(d);
            if (name == "FadeFlashBlack") t.FadeFlashBlack(d);
            if (name == "FadeFlashWhite") t.FadeFlashWhite(d);
            if (name == "FadeFlashColor") t.FadeFlashColor(d);
        });
    }
    RegisterPanelPreset();
}

// --- gallery ---------------------------------------------------------------------------------

namespace {

// Shared by the gallery pieces below: kInk outlines each card, the others are fills.
const lark::Color kInk{0.13f, 0.11f, 0.16f, 1};
const lark::Color kCard{1.0f, 0.97f, 0.9f, 1};
const lark::Color kStar{1.0f, 0.8f, 0.2f, 1};
const lark::Color kCoin{0.95f, 0.7f, 0.15f, 1};
const lark::Color kHint{0.45f, 0.75f, 0.98f, 1};
const lark::Color kLock{0.6f, 0.6f, 0.62f, 1};

// Creates a child placed from the top left corner: {60, 60, 960, 160} reaches 1020 across and 220
// down.
lark::GameObject* Box(lark::Scene& s, lark::GameObject* parent, const char* name, lark::Rect r) {
    lark::GameObject* o = s.CreateObject(name, parent);
    o->AddComponent<lark::RectTransform>()->SetTopLeftRect({r.x, r.y}, {r.width, r.height});
    return o;
}

lark::UIImage* Card(lark::GameObject* o, lark::Color c, float radius = 28) {
    auto* img = o->AddComponent<lark::UIImage>();
    img->color = c;
    img->shape = lark::ImageShape::RoundedRect;
    img->cornerRadius = radius;
    img->outlineWidth = 8;
    img->outlineColor = kInk;
    return img;
}

// Makes a text child inset from its parent's edges. The requested size is also the maximum, so
// automatic sizing may shrink a long text to fit but does not enlarge a short one.
lark::UIText* Label(lark::Scene& s, lark::GameObject* parent, const std::string& text, float size,
                    lark::FontRole role = lark::FontRole::Display) {
    lark::GameObject* o = s.CreateObject("Label", parent);
    o->AddComponent<lark::RectTransform>()->Stretch(12, 8, 12, 8);
    auto* t = o->AddComponent<lark::UIText>();
    t->text = text;
    t->fontSize = size;
    t->role = role;
    t->autoSize = true;
    t->maxSize = size;
    return t;
}

// A label showing a row of the text table in the current language.
lark::UIText* LocLabel(lark::Scene& s, lark::GameObject* parent, LocIDs row, float size) {
    // Starts empty, as the words come from the table row.
    lark::UIText* t = Label(s, parent, "", size);
    // The localising component goes on last: it looks for the UIText on its own object and
    // remembers the sizes set by Label as the designed ones. SetLocID passes the row on at once if
    // the component is awake, and otherwise leaves it for Awake.
    t->gameObject()->AddComponent<UILocLabelText>()->SetLocID(row);
    return t;
}

// Combines a placed box, a card, a button and a localised caption. The enabled flag sets
// interactable and nothing else here; the colour is the caller's, so a button meant to look locked
// is passed kLock as well.
lark::UIButton* GalleryButton(lark::Scene& s, lark::GameObject* parent, const char* name, lark::Rect r,
                              LocIDs text, lark::Color c, bool enabled = true) {
    lark::GameObject* o = Box(s, parent, name, r);
    Card(o, c);
    auto* b = o->AddComponent<lark::UIButton>();
    b->interactable = enabled;
    LocLabel(s, o, text, 54);
    return b;
}

}  // namespace

// Lays the sections out from top to bottom at fixed coordinates, so making one taller means moving
// those below it by hand. The level view, for example, starts at 760 and is 560 high, ending at
// 1320, and the carousel begins at 1360.
lark::GameObject* BuildUiGallery(lark::Scene& _scene) {
    lark::Scene& s = _scene;
    lark::GameObject* root = s.CreateObject("UIGallery");
    root->AddComponent<lark::Canvas>();
    lark::GameObject* bg = s.CreateObject("Background", root);
    bg->AddComponent<lark::RectTransform>()->Stretch();
    bg->AddComponent<lark::UIImage>()->color = {0.98f, 0.93f, 0.82f, 1};

    lark::GameObject* title = Box(s, root, "Title", {60, 60, 960, 160});
    Card(title, kCard, 40);
    LocLabel(s, title, LocIDs::Settings, 84);

    // Buttons: normal, disabled, and the animated one.
    GalleryButton(s, root, "PlayButton", {60, 260, 450, 150}, LocIDs::Play, {0.55f, 0.85f, 0.45f, 1});
    // The two columns keep to the title's edges: 60 plus 450 ends at 510, a gap of 60 leads to
    // 570, and 570 plus 450 ends at 1020, as 60 plus 960 does.
    GalleryButton(s, root, "LockedButton", {570, 260, 450, 150}, LocIDs::ComingSoon, kLock, false);
    {
        lark::GameObject* o = Box(s, root, "SuperButton", {60, 440, 450, 150});
        Card(o, kHint);
        o->AddComponent<SuperButton>();
        LocLabel(s, o, LocIDs::UseHint, 54);
    }

    // Currency displays fed by the binding hub.
    {
        lark::GameObject* coins = Box(s, root, "Coins", {570, 440, 450, 150});
        Card(coins, kCoin);
        lark::GameObject* text = s.CreateObject("CoinsText", coins);
        // Inactive while it is put together, so that IntField does not go live before its type and
        // prefix are set; SetActive(true) below releases it.
        text->SetActive(false);
        text->AddComponent<lark::RectTransform>()->Stretch(12, 8, 12, 8);
        auto* t = text->AddComponent<lark::UIText>();
        t->role = lark::FontRole::Display;
        t->fontSize = 60;
        auto* field = text->AddComponent<IntField>();
        field->type = IntField::DataField::TotalCoins;
        field->prefix = "Coins ";
        text->SetActive(true);
    }

    // A slider.
    {
        lark::GameObject* o = Box(s, root, "VolumeSlider", {60, 630, 960, 80});
        // A radius of 40 is half the height of 80, which makes the ends half circles.
        Card(o, kCard, 40);
        auto* slider = o->AddComponent<lark::UISlider>();
        lark::GameObject* fill = s.CreateObject("Fill", o);
        // The fill is assigned before SetValue below, so the value has a rectangle to act on.
        slider->fillRect = fill->AddComponent<lark::RectTransform>();
        auto* img = fill->AddComponent<lark::UIImage>();
        img->color = kStar;
        // Keeps the fill from taking pointer hits meant for the slider under it.
        img->raycastTarget = false;
        img->shape = lark::ImageShape::RoundedRect;
        img->cornerRadius = 40;
        slider->SetValue(0.6f);
    }

    // A scroll view with a grid of level cards, stars and locks.
    {
        lark::GameObject* view = Box(s, root, "LevelScroll", {60, 760, 960, 560});
        Card(view, kCard, 32);
        auto* scroll = view->AddComponent<lark::ScrollRect>();
        lark::GameObject* content = s.CreateObject("Content", view);
        auto* rt = content->AddComponent<lark::RectTransform>();
        rt->SetTopLeftRect({0, 0}, {960, 560});
        // With anchorMax.x at 1 the width follows the view, hence the sizeDelta x of 0 below;
        // leaving 960 there would add it to the view's width.
        rt->anchorMax = {1, 0};
        rt->sizeDelta = {0, 560};
        auto* grid = content->AddComponent<lark::GridLayoutGroup>();
        // Four columns fit the width of 960: four cells of 200, three gaps of 30 and two paddings
        // of 30 make 950, while a fifth would need 1180. Sixteen cards then fill four rows, also
        // 950 high, which is more than the view's 560 and gives it something to scroll.
        grid->cellSize = {200, 200};
        grid->cellSpacing = {30, 30};
        grid->paddingLeft = grid->paddingTop = grid->paddingRight = grid->paddingBottom = 30;
        grid->fitContent = true;
        scroll->content = rt;
        // Cards with i from 0 to 9 are gold, numbered 1 to 10 and can be pressed; the remaining
        // six are grey, show a question mark and cannot.
        for (int i = 0; i < 16; ++i) {
            lark::GameObject* cell = s.CreateObject("Level" + std::to_string(i + 1), content);
            cell->AddComponent<lark::RectTransform>();
            Card(cell, i < 10 ? kStar : kLock, 24);
            auto* b = cell->AddComponent<lark::UIButton>();
            b->interactable = i < 10;
            Label(s, cell, i < 10 ? std::to_string(i + 1) : "?", 64);
        }
    }

    // A carousel of sketchbooks.
    {
        lark::GameObject* view = Box(s, root, "SketchbookCarousel", {60, 1360, 960, 360});
        view->AddComponent<lark::UIImage>()->color = {0, 0, 0, 0.05f};
        auto* scroll = view->AddComponent<lark::ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->movementType = lark::ScrollMovement::Unrestricted;
        lark::GameObject* content = s.CreateObject("Content", view);
        auto* rt = content->AddComponent<lark::RectTransform>();
        // Anchored at the view's centre with the pivot on the left edge, the content at position
        // zero begins in the middle of the view. The first book's centre is then 160 to the right
        // of it, and each further book adds 360, its width plus the spacing.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0, 0.5f};
        // Five books of 320 and four gaps of 40 take 1760, so 1800 holds the row with 40 to spare.
        rt->sizeDelta = {1800, 320};
        auto* row = content->AddComponent<lark::HorizontalLayoutGroup>();
        row->spacing = 40;
        row->childAlignment = {0, 0.5f};
        scroll->content = rt;
        // Indexed by the loop below, so it needs at least as many colours as there are books.
        const lark::Color colours[] = {kHint, kStar, kCoin, {0.85f, 0.5f, 0.7f, 1}, kLock};
        for (int i = 0; i < 5; ++i) {
            lark::GameObject* book = s.CreateObject("Sketchbook" + std::to_string(i + 1), content);
            book->AddComponent<lark::RectTransform>()->sizeDelta = {320, 300};
            Card(book, colours[i], 30);
            // LocLabel returns the text element, so the localising component is fetched from its
            // object to receive the book's number, "1" to "5", as the row's substitute.
            LocLabel(s, book, LocIDs::Season, 54)
                ->gameObject()
                ->GetComponent<UILocLabelText>()
                ->SetSubstituteStrings({std::to_string(i + 1)});
        }
        auto* snap = view->AddComponent<ScrollSnap>();
        snap->buttonScroll = scroll;
        snap->buttonHolder = rt;
        // Comes last, when both references are set and the books are already in the holder.
        snap->Refresh(0, nullptr, nullptr);
    }

    // Addressed to a kind of data and not to one field, so it is sent once the coin display above
    // exists and is active.
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, 12500);
    return root;
}

void CycleGalleryLanguage() {
    if (LocManager* loc = LocManager::instance) {
        // The remainder wraps the last language round to the first: with a count of 12, index 11
        // would give 12 % 12, which is 0.
        loc->SetLanguage(static_cast<LocLanguages>((ToIndex(loc->currentLanguage) + 1) % LocLanguageCount));
        return;
    }
    // Without a manager there is no table to take words from, so this steps through the text
    // languages, wrapping in the same way.
    int next = (static_cast<int>(lark::UIText::Language()) + 1) % lark::kTextLanguageCount;
    lark::UIText::SetLanguage(static_cast<lark::TextLanguage>(next));
}

}  // namespace Larkmoor
