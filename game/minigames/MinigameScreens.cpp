/*
 * Builds the mini-game panels (the game menu, two lists and two play screens), reports their state
 * as JSON and adds their back-key rules. BuildMinigameScreens loads ColourIt and DrawIn first,
 * because the builders read pictures, palettes and levels from them to decide what to create. Each
 * play or list builder creates objects through MenuKit and hands their pointers to a screen
 * component, whose methods the buttons call later. The report functions and the back-key rules
 * reach the screens through their static Inst pointers, so both test for a missing screen.
 */
#include "game/minigames/MinigameScreens.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platformsvc/PlatformServices.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/foundation/PooledObject.h"
#include "game/minigames/ColourIt.h"
#include "game/minigames/DrawIn.h"
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Notifiers.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"

namespace Larkmoor {

using lark::Color;
using lark::FontRole;
using lark::GameObject;
using lark::Vec2;
using namespace menu_placement;
using menus_detail::SetActive;

namespace {

// The selected shade as it fills: flat, or shading out from its inner colour.
class ShadeSwatch : public lark::Graphic {
    LARK_COMPONENT(ShadeSwatch)
public:
    // The swatch lies on top of the toggle button, so it must not catch the taps meant for that
    // button.
    ShadeSwatch() { raycastTarget = false; }
    bool gradient = false;
    void Draw(const lark::UIDrawContext& _c) override {
        // The colours are read from the screen on each draw, so a new choice of colour shows
        // without anyone telling the swatch. With no screen there is nothing to read and nothing
        // is drawn.
        const PNL_ColourIt* s = PNL_ColourIt::Inst;
        if (!s || !_c.renderer) return;
        const lark::Rect& r = _c.screenRect;
        const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        const float radius = std::min(r.width, r.height) / 2;
        const Color ink{0.165f, 0.133f, 0.188f, _c.alpha};
        _c.renderer->FillCircle(centre, radius, ink);
        // The inner colour comes from the selected shade button, not from the screen's
        // InnerColour. Until a shade is selected both ends are OuterColour, and the gradient
        // swatch looks flat.
        const lark::Color inner =
            gradient && s->previousShadeButton ? s->previousShadeButton->GradientInnerColor : s->OuterColour;
        constexpr int kRings = 8;
        // Circles go from large to small, each covering the middle of the one before, so this
        // order matters. Ring 0 has the full radius and the outer colour; ring 7 has an eighth of
        // the radius and, as 7 / 7 is 1, exactly the inner colour. The 4 taken off the radius
        // leaves a rim of ink showing.
        for (int i = 0; i < kRings; ++i) {
            Color c = gradient ? Color::Lerp(s->OuterColour, inner, static_cast<float>(i) / (kRings - 1))
                               : s->OuterColour;
            // The ink already carries the context's alpha; multiplying it in here makes the rings
            // fade together with the rim.
            c.a *= _c.alpha;
            _c.renderer->FillCircle(centre, (radius - 4) * (1 - static_cast<float>(i) / kRings), c);
        }
    }
};

Panel* NewPanel(MenuKit& _k, GameObject* _root, PanelID _id, const std::string& _name) {
    // Going through one helper gives these panels the same fade, taken from the style.
    return CreatePanel(_k.scene(), _root, _id, _name, _k.style().panelFade);
}

void Nav(GameObject* _panel, bool _back, bool _home, bool _settings) {
    auto* n = _panel->AddComponent<NavMenuPanel>();
    n->showBackButton = _back;
    n->showHomeButton = _home;
    n->showSettingsButton = _settings;
}

// A title line below the bars.
MenuLocText* Title(MenuKit& _k, GameObject* _parent, const std::string& _key) {
    MenuLocText* t =
        _k.LocLabel(_parent, "Title", _key, FontRole::Display, _k.style().titleSize, _k.style().ink);
    // Adapt takes two placements, one for each screen layout, so a change to one usually needs a
    // matching change to the other. Here the second sits higher and is much narrower than its
    // parent, by 600 instead of 120.
    Adapt(t->gameObject(), {{0, 0}, {1, 0}, {0, 330}, {-120, 120}, {0.5f, 0}},
          {{0, 0}, {1, 0}, {0, 170}, {-600, 110}, {0.5f, 0}});
    return t;
}

lark::UIButton* Arrow(MenuKit& _k, GameObject* _parent, const std::string& _name, bool _left) {
    const float size = _k.style().smallButton;
    lark::UIButton* b = _k.IconButton(
        _parent, _name, _left ? MenuIconKind::ArrowLeft : MenuIconKind::ArrowRight, _k.style().secondary);
    // The offsets mirror each other: the left arrow is 40 in from the left edge, the right one 40
    // in from the right. The first placement keeps them at the bottom beside the page label, the
    // second halfway up at the sides of the grid.
    Adapt(b->gameObject(), At({_left ? 0.0f : 1.0f, 1}, {_left ? 40.0f : -40.0f, -30}, {size, size}),
          At({_left ? 0.0f : 1.0f, 0.5f}, {_left ? 30.0f : -30.0f, 0}, {size, size}));
    return b;
}

// A back arrow of a screen without the navigation bar.
lark::UIButton* BackArrow(MenuKit& _k, GameObject* _parent) {
    const float size = _k.style().smallButton;
    lark::UIButton* b = _k.IconButton(_parent, "Back", MenuIconKind::ArrowLeft, _k.style().secondary);
    Put(b->gameObject(), At({0, 0}, {40, 40}, {size, size}));
    return b;
}

// --- the mini-game menu ---

lark::UIButton* GameCard(MenuKit& _k, GameObject* _parent, const std::string& _name, const std::string& _key,
                         Color _fill, PanelID _target) {
    const MenuStyle& s = _k.style();
    lark::UIButton* b = _k.Button(_parent, _name, _fill);
    GameObject* o = b->gameObject();
    MenuLocText* cap = _k.LocLabel(o, "Caption", _key, FontRole::Display, 76, s.buttonText);
    Put(cap->gameObject(), Band({0.04f, 0.74f}, {0.96f, 0.96f}));
    cap->gameObject()->AddComponent<lark::UIOutline>()->width = 5;
    // From the screen it is on to its game's list.
    auto* notifier = o->AddComponent<PanelNotifier>();
    // The notifier is a component of the card itself, so the pointer the listener captures belongs
    // to the same object as the button that uses it.
    notifier->panelToSwitchTo = _target;
    b->AddListener([notifier] { notifier->Switch(); });
    return b;
}

// Needs both games loaded already, since the cards preview the first picture and the first figure.
// The cards share the body: one above the other in the first placement, side by side in the
// second.
void BuildMinigameSelect(MenuKit& _k, GameObject* _root, ColourIt& _book, DrawIn& _drawIn) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::MinigameSelect, "MinigameSelect");
    GameObject* o = panel->gameObject();
    // The menu and the lists enter the navigation history and show the navigation bar. The two
    // play panels do neither and bring their own back arrow.
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(o, true, true, true);
    Title(_k, o, "Minigames");
    GameObject* body = _k.Node(o, "Body");
    Adapt(body, Inset(60, 480, 60, 90), Inset(120, 300, 120, 60));

    lark::UIButton* colour = GameCard(_k, body, "ColourIt", "ColourIt", s.primary, PanelID::ColourItSelect);
    Adapt(colour->gameObject(), Band({0, 0}, {1, 0.5f}, 20), Band({0, 0}, {0.5f, 1}, 24));
    GameObject* frame = _k.Card(colour->gameObject(), "Preview", s.card, 30);
    Put(frame, Band({0.3f, 0.06f}, {0.7f, 0.72f}));
    // Cards can catch taps, so the preview gives them up; otherwise the middle of the big button
    // would not react.
    frame->GetComponent<lark::UIImage>()->raycastTarget = false;
    GameObject* pic = _k.Node(frame, "Picture");
    Put(pic, Inset(14, 14, 14, 14));
    auto* preview = pic->AddComponent<lark::UIImage>();
    preview->preserveAspect = true;
    preview->raycastTarget = false;
    // Picture(0) needs at least one loaded picture. With none, the card keeps an image without a
    // texture.
    if (_book.PictureCount() > 0) preview->texture = _book.Picture(0).drawingSprite;

    lark::UIButton* draw = GameCard(_k, body, "DrawIn", "DrawIt", s.secondary, PanelID::DrawInSelect);
    Adapt(draw->gameObject(), Band({0, 0.5f}, {1, 1}, 20), Band({0.5f, 0}, {1, 1}, 24));
    GameObject* figureCard = _k.Card(draw->gameObject(), "Preview", s.card, 30);
    Put(figureCard, Band({0.3f, 0.06f}, {0.7f, 0.72f}));
    figureCard->GetComponent<lark::UIImage>()->raycastTarget = false;
    GameObject* fig = _k.Node(figureCard, "Figure");
    Put(fig, Inset(10, 10, 10, 10));
    auto* figure = fig->AddComponent<DrawInDefinition>();
    figure->fit = true;
    // The same guard for the figure: without it, an empty drawingDefinitions would be indexed at
    // 0.
    if (_drawIn.LevelCount() > 0) {
        figure->Init(&_drawIn.drawingDefinitions[0]);
        figure->SetRatingState(static_cast<int>(DrawIn::Rating::Good), true);
    }
}

// --- colouring-in ---

UI_ColourItButton* PictureButton(MenuKit& _k, GameObject* _holder) {
    // Makes a button without a picture. ShowListPage places it in the grid and calls Init with the
    // item's number, and does so again for another item when the page changes.
    const MenuStyle& s = _k.style();
    lark::UIButton* b = _k.Button(_holder, "Picture", s.card);
    auto* button = b->gameObject()->AddComponent<UI_ColourItButton>();
    GameObject* pic = _k.Node(b->gameObject(), "Thumbnail");
    Put(pic, Inset(16, 16, 16, 16));
    button->thumbnailImage = pic->AddComponent<lark::UIImage>();
    button->thumbnailImage->preserveAspect = true;
    button->thumbnailImage->raycastTarget = false;
    b->AddListener([button] { button->BtnPlayLevel(); });
    return button;
}

// A list screen: navigation and currency bars, a title, a grid of buttons, the page's label
// between two arrows.
struct ListPanel {
    GameObject* panel = nullptr;
    GameObject* grid = nullptr;
    MenuLocText* label = nullptr;
    lark::UIButton* left = nullptr;
    lark::UIButton* right = nullptr;
};

// Builds the parts both lists have in common and returns the pieces that paging needs. No screen
// component is added here: the caller adds its own type and passes it to WireList with the result.
ListPanel BuildListPanel(MenuKit& _k, GameObject* _root, PanelID _id, const std::string& _name,
                         const std::string& _titleKey, const std::string& _labelKey) {
    const MenuStyle& s = _k.style();
    ListPanel l;
    Panel* panel = NewPanel(_k, _root, _id, _name);
    l.panel = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(l.panel, true, true, true);
    Title(_k, l.panel, _titleKey);
    GameObject* body = _k.Node(l.panel, "Body");
    Adapt(body, Inset(40, 470, 40, 60), Inset(60, 290, 60, 30));
    l.grid = _k.Node(body, "Grid");
    // The grid leaves room for the controls around it: 210 at the bottom in the first placement
    // for arrows and label, and in the second 200 at each side for the arrows and 130 below for
    // the label.
    Adapt(l.grid, Inset(20, 0, 20, 210), Inset(200, 0, 200, 130));
    l.left = Arrow(_k, body, "PageDown", true);
    l.right = Arrow(_k, body, "PageUp", false);
    GameObject* card = _k.Card(body, "Page", s.card, 50);
    Adapt(card, At({0.5f, 1}, {0, -40}, {420, 110}), At({0.5f, 1}, {0, -10}, {420, 100}));
    card->GetComponent<lark::UIImage>()->raycastTarget = false;
    // The key's text takes a substitute, which ShowListPage fills with the range of items. For
    // page 1 of 20 items at 6 a page that is "7-12".
    l.label = _k.LocLabel(card, "Text", _labelKey, FontRole::Display, 52, s.ink);
    Put(l.label->gameObject(), Inset(16, 8, 16, 8));
    return l;
}

// Wires a list screen's paging to its panel's pieces.
template <class Screen, class Button>
void WireList(Screen* _screen, const ListPanel& _l, Button* (*_make)(MenuKit&, GameObject*), MenuKit& _k) {
    // The screen must have its holder, label, arrows and makeButton before UpdateLevels first
    // runs: ShowListPage accepts null pointers, but without a holder or a maker it creates no
    // buttons.
    _screen->levelButtonHolder = _l.grid;
    _screen->levelText = _l.label;
    // Buttons are made later, when a page first needs them, so the lambda does not hold on to the
    // MenuKit it was given. It keeps a copy of the style and a pointer to the scene, which must
    // outlive the list, and builds a fresh kit on each call.
    _screen->makeButton = [_make, scene = &_k.scene(), style = _k.style()](GameObject* _holder) {
        MenuKit kit(*scene, style);
        return _make(kit, _holder);
    };
    // PageDown lowers the page number and PageUp raises it, so the left arrow leads towards the
    // first item. Both keep the page within the list.
    _l.left->AddListener([_screen] { _screen->PageDown(); });
    _l.right->AddListener([_screen] { _screen->PageUp(); });
    _screen->leftButton = _l.left->gameObject();
    _screen->rightButton = _l.right->gameObject();
}

void BuildColourItSelect(MenuKit& _k, GameObject* _root) {
    const ListPanel l =
        BuildListPanel(_k, _root, PanelID::ColourItSelect, "ColourItSelect", "PickPicture", "PictureNumber");
    WireList(l.panel->AddComponent<PNL_ColourItSelect>(), l, &PictureButton, _k);
}

// Makes one swatch for either row of the colouring screen; _shade picks the shape, the placement
// and the handler. The slot is an equal share of the row: slot 2 of 5 runs from 0.4 to 0.6, and a
// shade is centred at 0.5. _count is a divisor and must not be zero.
UI_ColourButton* ColourButton(MenuKit& _k, GameObject* _row, const std::string& _name, int _slot, int _count,
                              bool _shade, float _height) {
    const MenuStyle& s = _k.style();
    GameObject* o = _k.Node(_row, _name);
    const float x0 = static_cast<float>(_slot) / _count, x1 = static_cast<float>(_slot + 1) / _count;
    // A shade is a circle, so its rect is a square of _height whatever the width of the slot. A
    // colour spans its slot less a gap of 18 and stands on the row's bottom edge; with its pivot
    // there too, a change of height moves its top and not its foot.
    if (_shade)
        PlaceRect(*R(o), {(x0 + x1) / 2, 0.5f}, {(x0 + x1) / 2, 0.5f}, {0, 0}, {_height, _height});
    else
        PlaceRect(*R(o), {x0, 1}, {x1, 1}, {0, 0}, {-18, _height}, {0.5f, 1});
    auto* img = o->AddComponent<lark::UIImage>();
    img->shape = _shade ? lark::ImageShape::Circle : lark::ImageShape::RoundedRect;
    img->cornerRadius = 26;
    img->outlineWidth = s.outline * 0.75f;
    img->outlineColor = s.ink;
    auto* b = o->AddComponent<lark::UIButton>();
    b->pressedTint = {0.85f, 0.85f, 0.85f, 1};
    b->pressedOffset = {0, 6};
    auto* c = o->AddComponent<UI_ColourButton>();
    c->image = img;
    c->shade = _shade;
    // The button is told its starting height because the rect alone would no longer show it once
    // resized.
    c->initHeight = _height;
    GameObject* dot = _k.Node(o, "Selected");
    Put(dot, _shade ? At({0.5f, 0.5f}, {0, 0}, {36, 36}) : At({0.5f, 1}, {0, -30}, {34, 34}));
    auto* d = dot->AddComponent<lark::UIImage>();
    d->shape = lark::ImageShape::Circle;
    d->color = s.card;
    d->outlineWidth = 5;
    d->outlineColor = s.ink;
    d->raycastTarget = false;
    c->selectedIndicator = dot;
    dot->SetActive(false);
    // The mode is captured by value when the button is made, so the shade flag on the component
    // does not affect which handler a tap calls.
    b->AddListener([c, _shade] { _shade ? c->BtnSetShade() : c->BtnSetColour(); });
    return c;
}

// The numbers of colour and shade buttons are fixed here from the loaded palettes, so a palette
// added later would get no button.
void BuildColourIt(MenuKit& _k, GameObject* _root, const ColourIt& _book) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::ColourIt, "ColourIt");
    GameObject* o = panel->gameObject();
    panel->otherPanelsToShow = {PanelID::Currency};
    auto* screen = o->AddComponent<PNL_ColourIt>();
    // Leads to the same BtnBack as the back-key rule in InstallMinigameBackKeys, so both ways out
    // behave alike.
    BackArrow(_k, o)->AddListener([screen] { screen->BtnBack(); });

    GameObject* card = _k.Card(o, "PictureCard", {1, 1, 1, 1}, 24);
    Adapt(card, Band({0.04f, 0.185f}, {0.96f, 0.695f}), Band({0.02f, 0.19f}, {0.5f, 0.98f}));
    card->GetComponent<lark::UIImage>()->raycastTarget = false;
    GameObject* pic = _k.Node(card, "Picture");
    Put(pic, Inset(14, 14, 14, 14));
    screen->drawingRegion = pic->AddComponent<lark::UIImage>();
    screen->drawingRegion->preserveAspect = true;
    screen->drawingRegion->raycastTarget = false;  // taps reach the picture, not the UI

    // The first time: a hint over the top of the picture until an area is coloured.
    GameObject* hintHost = _k.Node(o, "TapHintFtue");
    Put(hintHost, Inset(0, 0, 0, 0));
    // The SimpleFTUE component sits on the host and is given this child as its hierarchy. The
    // overlay can then be switched off while the component's own object stays active.
    GameObject* overlay = _k.Node(hintHost, "Overlay");
    Put(overlay, Inset(0, 0, 0, 0));
    GameObject* hint = _k.Card(overlay, "TapHint", s.hint, 30);
    Adapt(hint, Band({0.1f, 0.2f}, {0.9f, 0.265f}), Band({0.05f, 0.21f}, {0.47f, 0.31f}));
    hint->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuLocText* hintText = _k.LocLabel(hint, "Label", "ColourTapHint", FontRole::Display, 48, s.buttonText);
    Put(hintText->gameObject(), Inset(20, 8, 20, 8));
    hintText->gameObject()->AddComponent<lark::UIOutline>()->width = 3;
    auto* ftue = hintHost->AddComponent<SimpleFTUE>();
    ftue->ftueHierarchy = overlay;
    ftue->ftueSubScreens = {hint};
    screen->tapHint = ftue;

    const int families = static_cast<int>(_book.colourPalettes.size());
    size_t shades = 0;
    // The row gets as many shade buttons as the longest palette has colours: palettes of 4, 6 and
    // 5 give 6 buttons. With no palettes both loops below run zero times, and ColourButton never
    // divides by zero.
    for (const auto& p : _book.colourPalettes) shades = std::max(shades, p.paletteColours.size());
    GameObject* colours = _k.Node(o, "Colours");
    Adapt(colours, Band({0.03f, 0.705f}, {0.97f, 0.8f}), Band({0.53f, 0.16f}, {0.98f, 0.4f}));
    for (int i = 0; i < families; ++i)
        screen->colourButtons.push_back(
            ColourButton(_k, colours, "Colour" + std::to_string(i + 1), i, families, false, 100));
    GameObject* shadeRow = _k.Node(o, "Shades");
    Adapt(shadeRow, Band({0.12f, 0.805f}, {0.88f, 0.88f}), Band({0.58f, 0.42f}, {0.94f, 0.6f}));
    for (size_t i = 0; i < shades; ++i)
        screen->shadeButtons.push_back(ColourButton(_k, shadeRow, "Shade" + std::to_string(i + 1),
                                                    static_cast<int>(i), static_cast<int>(shades), true,
                                                    130));

    GameObject* tools = _k.Node(o, "Tools");
    Adapt(tools, Band({0.03f, 0.885f}, {0.97f, 0.985f}), Band({0.53f, 0.66f}, {0.98f, 0.94f}));
    lark::UIButton* undo = _k.Button(tools, "Undo", s.neutral, "Undo", 48);
    Put(undo->gameObject(), Band({0, 0}, {0.32f, 1}, 8));
    undo->AddListener([screen] { screen->Undo(); });
    // The caption is styled for a strong fill. On the neutral one it takes the ink colour, and its
    // outline is set to zero width.
    if (auto* cap = undo->gameObject()->FindDescendant("Caption")) {
        cap->GetComponent<MenuLocText>()->Text()->color = s.ink;
        if (auto* outline = cap->GetComponent<lark::UIOutline>()) outline->width = 0;
    }
    lark::UIButton* toggle = _k.Button(tools, "Gradient", s.neutral);
    Put(toggle->gameObject(), Band({0.34f, 0}, {0.56f, 1}, 8));
    toggle->AddListener([screen] { screen->ToggleGradient(); });
    // Both swatches fill the same inset of the button, so the screen has to show one and hide the
    // other; with both active, the later one would cover the first.
    GameObject* flat = _k.Node(toggle->gameObject(), "Flat");
    Put(flat, Inset(30, 14, 30, 14));
    flat->AddComponent<ShadeSwatch>()->gradient = false;
    GameObject* shaded = _k.Node(toggle->gameObject(), "Shaded");
    Put(shaded, Inset(30, 14, 30, 14));
    shaded->AddComponent<ShadeSwatch>()->gradient = true;
    // The button shows the mode a tap turns on.
    screen->flatColourIndicator = flat;
    screen->gradientIndicator = shaded;

    lark::UIButton* share = _k.Button(tools, "Share", s.primary, "Share", 52);
    Put(share->gameObject(), Band({0.58f, 0}, {1, 1}, 8));
    auto* shareButton = share->gameObject()->AddComponent<ShareScreenButton>();
    // The interval between shares and the reward below come from the loaded ColourIt, so this must
    // run after Load.
    shareButton->shareHourInterval = _book.shareHourInterval;
    // A camera's flash as the picture is taken.
    auto* flash = share->gameObject()->AddComponent<TriggerScreenCover>();
    share->AddListener([flash, shareButton] {
        flash->FadeFlashWhite(0.45f);
        shareButton->ShareScreenshot();
    });
    GameObject* badge = _k.Card(share->gameObject(), "Reward", s.coin, 30);
    // Hung from the middle of the button's top edge and centred on a point 40 below it, the
    // 64-high badge covers 8 to 72 below that edge.
    PlaceRect(*R(badge), {0.5f, 0}, {0.5f, 0}, {0, 40}, {180, 64}, {0.5f, 0.5f});
    // The caption makes room for the reward above it.
    if (auto* cap = share->gameObject()->FindDescendant("Caption"))
        Put(cap, Band({0.04f, 0.44f}, {0.96f, 0.96f}));
    badge->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* coin = _k.Icon(badge, "Coin", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), At({0, 0.5f}, {6, 0}, {58, 58}));
    lark::UIText* amount = _k.Label(badge, "Amount", "+" + std::to_string(_book.shareReward),
                                    FontRole::Display, 40, s.buttonText);
    Put(amount->gameObject(), Inset(64, 4, 8, 4));
    amount->gameObject()->AddComponent<lark::UIOutline>()->width = 3;
    // The share button is handed the whole badge, so hiding that one object takes the coin and the
    // amount with it.
    shareButton->shareRewardObject = badge;
}

// --- draw-in ---

UI_DrawInButton* FigureButton(MenuKit& _k, GameObject* _holder) {
    // Like PictureButton, this makes a button that is not yet tied to a level; Init supplies the
    // level each time the button is shown.
    const MenuStyle& s = _k.style();
    lark::UIButton* b = _k.Button(_holder, "Figure", s.card);
    auto* button = b->gameObject()->AddComponent<UI_DrawInButton>();
    GameObject* fig = _k.Node(b->gameObject(), "Outline");
    Put(fig, Band({0.08f, 0.06f}, {0.92f, 0.74f}));
    button->currentObject = fig->AddComponent<DrawInDefinition>();
    // In the list a figure is fitted to its box. The play screen leaves this off and sets
    // unitsAcross and an anchor instead, as its line needs space outside the outline.
    button->currentObject->fit = true;
    GameObject* stars = _k.Node(b->gameObject(), "Stars");
    Put(stars, Band({0.06f, 0.74f}, {0.94f, 0.96f}));
    button->starFills = _k.StarRow(stars, DrawIn::MaxStars, 3);
    // The cover is added after the figure and the stars so that it lies over them, and before the
    // number badge so that the level's number stays readable.
    button->lockedStateObjects.push_back(_k.LockedCover(b->gameObject(), 0.55f, {0.3f, 0.2f}, {0.7f, 0.65f}));
    button->numberText = _k.NumberBadge(b->gameObject(), 96, 4, 52);
    b->AddListener([button] { button->BtnPlayLevel(); });
    return button;
}

void BuildDrawInSelect(MenuKit& _k, GameObject* _root) {
    const ListPanel l =
        BuildListPanel(_k, _root, PanelID::DrawInSelect, "DrawInSelect", "DrawInLevels", "Level");
    // WireList finds the button type from FigureButton's return type, which must match the one
    // PNL_DrawInSelect lists.
    WireList(l.panel->AddComponent<PNL_DrawInSelect>(), l, &FigureButton, _k);
}

// Fills in the pointers PNL_DrawIn works with. The result card and its pieces are built once here
// and later only shown, hidden and updated.
void BuildDrawIn(MenuKit& _k, GameObject* _root) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::DrawIn, "DrawIn");
    GameObject* o = panel->gameObject();
    panel->otherPanelsToShow = {PanelID::Currency};
    auto* screen = o->AddComponent<PNL_DrawIn>();
    BackArrow(_k, o)->AddListener([screen] { screen->BtnBack(); });
    lark::UIButton* restart = _k.IconButton(o, "Restart", MenuIconKind::Play, s.neutral);
    Put(restart->gameObject(), At({1, 0}, {-40, 40}, {s.smallButton, s.smallButton}));
    restart->AddListener([screen] { screen->BtnRestart(); });
    if (auto* icon = restart->gameObject()->FindDescendant("Icon"))
        icon->GetComponent<MenuIcon>()->color = s.primary;

    screen->levelText = Title(_k, o, "Level");
    GameObject* area = _k.Node(o, "PlayArea");
    Adapt(area, Band({0.02f, 0.15f}, {0.98f, 0.76f}), Band({0.02f, 0.22f}, {0.6f, 0.98f}));
    screen->objectHolder = area;
    GameObject* fig = _k.Node(area, "Figure");
    screen->currentDrawing = fig->AddComponent<DrawInDefinition>();
    // Small and low on the left: the line grows up and to the right from it, and a line of the
    // outline's length stays on the screen.
    screen->currentDrawing->unitsAcross = 7;
    screen->currentDrawing->anchor = {0.28f, 0.72f};
    GameObject* line = _k.Node(area, "PlayerLine");
    screen->playerLine = line->AddComponent<DrawInLine>();
    // The line refers to the drawing as its frame, so the drawing must be created first.
    screen->playerLine->frame = screen->currentDrawing;
    screen->playerLine->color = {0.42f, 0.43f, 0.5f, 1};  // the grey pencil's graphite
    MenuLocText* hint = _k.LocLabel(o, "Hint", "DrawInHold", FontRole::Body, 46, s.ink);
    Adapt(hint->gameObject(), Band({0.05f, 0.77f}, {0.95f, 0.84f}), Band({0.62f, 0.3f}, {0.98f, 0.5f}));
    MenuLocText* goal = _k.LocLabel(o, "Goal", "DrawInGoal", FontRole::Body, 40, s.ink);
    Adapt(goal->gameObject(), Band({0.05f, 0.84f}, {0.95f, 0.9f}), Band({0.62f, 0.5f}, {0.98f, 0.66f}));

    // The result.
    GameObject* eor = _k.Card(o, "Result", s.card, 40);
    // In both placements the card covers the area of the hint and the goal, and it is built after
    // them so that it lies on top. It is switched off at the end of this function.
    Adapt(eor, Band({0.04f, 0.755f}, {0.96f, 0.985f}), Band({0.61f, 0.2f}, {0.985f, 0.97f}));
    screen->mainEorContainer = eor;
    // The order here is the order in textPopups, so "Good" is at index 2; code that picks a
    // caption by index depends on it. The captions share one band, so no more than one should be
    // active at a time.
    const char* captions[] = {"TooShort", "Poor", "Good", "Great", "Perfect", "TooLong"};
    for (const char* key : captions) {
        MenuLocText* c = _k.LocLabel(eor, std::string("Caption") + key, key, FontRole::Display, 70, s.ink);
        Put(c->gameObject(), Band({0.04f, 0.02f}, {0.96f, 0.3f}));
        screen->textPopups.push_back(c->gameObject());
    }
    GameObject* stars = _k.Node(eor, "Stars");
    Put(stars, Band({0.06f, 0.3f}, {0.74f, 0.56f}));
    screen->starContainer = stars;
    screen->starFillAnims = _k.StarRow(stars, DrawIn::MaxStars, 6);
    // The failure text uses the same height of the card as the stars, so the screen shows one
    // container or the other.
    MenuLocText* fail = _k.LocLabel(eor, "Failed", "TryAgainQuestion", FontRole::Body, 48, s.ink);
    Put(fail->gameObject(), Band({0.1f, 0.3f}, {0.9f, 0.56f}));
    screen->failContainer = fail->gameObject();
    GameObject* coins = _k.Node(eor, "Coins");
    Put(coins, Band({0.3f, 0.54f}, {0.7f, 0.7f}));
    MenuIcon* coin = _k.Icon(coins, "Coin", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), Band({0, 0}, {0.3f, 1}, 4));
    screen->coinsEarnedText = _k.Label(coins, "Amount", "+0", FontRole::Display, 56, s.ink);
    Put(screen->coinsEarnedText->gameObject(), Band({0.3f, 0}, {1, 1}, 4));
    // The coins fly from here to the currency bar; the pool copies the icon (kept inactive).
    screen->flyoutOrigin = coin->gameObject();
    MenuIcon* flying = _k.Icon(o, "CoinFlyout", MenuIconKind::Coin, s.coin);
    PlaceRect(*R(flying->gameObject()), {0, 0}, {0, 0}, {0, 0}, {72, 72});
    flying->gameObject()->AddComponent<PooledObject>();
    flying->gameObject()->SetActive(false);
    screen->flyoutPrefab = flying->gameObject();
    lark::UIButton* next = _k.Button(eor, "Next", s.primary, "Next", 50);
    Put(next->gameObject(), Band({0.52f, 0.72f}, {0.96f, 0.96f}));
    next->AddListener([screen] { screen->BtnNextLevel(); });
    screen->nextButton = next->gameObject();
    lark::UIButton* retry = _k.Button(eor, "Retry", s.secondary, "Retry", 50);
    Put(retry->gameObject(), Band({0.04f, 0.72f}, {0.48f, 0.96f}));
    retry->AddListener([screen] { screen->BtnRestart(); });
    screen->bonusStarButtons.push_back(nullptr);
    screen->bonusStarButtons.clear();
    // Indices in bonusStarButtons match the star index. Index 0 has no button but gets a null to
    // keep the rest in step: if MaxStars is 3, the list is null, BonusStar1, BonusStar2. Users of
    // the list must expect that null. The buttons share one place and one handler and start
    // hidden.
    for (int i = 0; i < DrawIn::MaxStars; ++i) {
        if (i == 0) {
            screen->bonusStarButtons.push_back(nullptr);
            continue;
        }
        lark::UIButton* bonus = _k.Button(eor, "BonusStar" + std::to_string(i), s.coin);
        Put(bonus->gameObject(), At({1, 0.43f}, {-24, 0}, {170, 120}));
        MenuIcon* video = _k.Icon(bonus->gameObject(), "Video", MenuIconKind::Play, s.card);
        Put(video->gameObject(), Band({0.06f, 0.15f}, {0.46f, 0.85f}));
        MenuIcon* star = _k.Icon(bonus->gameObject(), "Star", MenuIconKind::Star, s.star);
        Put(star->gameObject(), Band({0.5f, 0.1f}, {0.95f, 0.9f}));
        bonus->AddListener([screen] { screen->Btn3Stars(); });
        screen->bonusStarButtons.push_back(bonus->gameObject());
        bonus->gameObject()->SetActive(false);
    }
    // Progress towards the next prize.
    GameObject* prize = _k.Card(eor, "Prize", s.paperDark, 20);
    Put(prize, Band({0.04f, 0.56f}, {0.26f, 0.7f}));
    prize->GetComponent<lark::UIImage>()->raycastTarget = false;
    GameObject* fill = _k.Card(prize, "Fill", s.star, 20);
    // Both anchors are on the left edge, so the bar takes its height from the card and its width
    // from its size alone, which starts at zero. The pivot on the left makes it grow to the right.
    PlaceRect(*R(fill), {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    fill->GetComponent<lark::UIImage>()->raycastTarget = false;
    screen->prizeSliderFill = fill;
    // Added after the fill, so the numbers stay visible as the bar grows beneath them.
    screen->currentPrizeLevelText = _k.Label(prize, "Current", "1", FontRole::Display, 36, s.ink);
    Put(screen->currentPrizeLevelText->gameObject(), Band({0, 0}, {0.4f, 1}));
    screen->nextPrizeLevelText = _k.Label(prize, "Next", "2", FontRole::Display, 36, s.ink);
    Put(screen->nextPrizeLevelText->gameObject(), Band({0.6f, 0}, {1, 1}));
    eor->SetActive(false);
    (void)hint;
    (void)goal;
}

// --- report ---

std::string Hex(lark::Color32 _c) {
    // The text needs 10 bytes: the hash sign, eight digits and the closing zero. Red 255, green
    // 128, blue 0 and alpha 255 give "#ff8000ff".
    char b[16];
    std::snprintf(b, sizeof b, "#%02x%02x%02x%02x", _c.r, _c.g, _c.b, _c.a);
    return b;
}

nlohmann::json Rect(const lark::Rect& _r) {
    // Four plain numbers in braces become a JSON array in the order x, y, width, height, not an
    // object with names.
    return {_r.x, _r.y, _r.width, _r.height};
}

// What a list's page label shows ("Pictures 7-12"), as drawn.
nlohmann::json PageLabel(const MenuLocText* _label) {
    // A missing label or text gives JSON null, which a reader can tell apart from a label that is
    // empty.
    const lark::UIText* t = _label ? _label->Text() : nullptr;
    return t ? nlohmann::json(t->text) : nlohmann::json();
}

// The part up to the page label needs no play screen and is present in each report. Without a
// PNL_ColourIt the function returns there, so the later keys are absent, not null.
nlohmann::json ColourItSection() {
    nlohmann::json j;
    const PNL_ColourIt* s = PNL_ColourIt::Inst;
    j["pictures"] = ColourIt::Inst ? ColourIt::Inst->PictureCount() : 0;
    j["pictureIndex"] = ColourIt::CurrentLevelIndex();
    j["picture"] =
        PNL_ColourIt::CurrentDrawing ? nlohmann::json(PNL_ColourIt::CurrentDrawing->file) : nlohmann::json();
    j["pageLabel"] = PageLabel(PNL_ColourItSelect::Inst ? PNL_ColourItSelect::Inst->levelText : nullptr);
    if (!s) return j;
    j["size"] = {s->textureWidth, s->textureHeight};
    j["pictureRect"] = Rect(s->textureScreenBounds);
    j["gradientMode"] = s->gradientMode;
    j["outerColour"] = Hex(lark::Color32::From(s->OuterColour));
    j["innerColour"] = Hex(lark::Color32::From(s->InnerColour));
    // -1 means that nothing is selected yet, since 0 can be a real index.
    j["colourIndex"] = s->previousColourButton ? s->previousColourButton->ColourIndex : -1;
    j["shadeIndex"] = s->previousShadeButton ? s->previousShadeButton->ColourIndex : -1;
    nlohmann::json fills = nlohmann::json::array();
    for (const auto& f : s->log.fills)
        fills.push_back(
            {{"x", f.x}, {"y", f.y}, {"colour", Hex(f.colour)}, {"texels", f.texels}, {"undo", f.undo}});
    j["fills"] = std::move(fills);
    j["undoDepth"] = s->undoStack.size();
    j["filling"] = s->FillRunning();
    // Written as text because JSON readers that hold numbers as doubles round whole numbers above
    // 2 to the 53rd, and a rounded hash is useless for comparing.
    j["pixelsHash"] = std::to_string(s->PixelsHash());
    j["haptics"] = s->log.haptics;
    j["tapHintShowing"] =
        s->tapHint && s->tapHint->currentFTUEScreen && s->tapHint->currentFTUEScreen->activeInHierarchy();
    nlohmann::json shares = nlohmann::json::array();
    for (const auto& sh : s->log.shares)
        shares.push_back(
            {{"time", sh.time}, {"path", sh.path}, {"rewarded", sh.rewarded}, {"offered", sh.offered}});
    j["shares"] = std::move(shares);
    const std::string last = CoreContext::Store().GetString(ShareScreenButton::LastShareKey, "");
    j["lastShare"] = last.empty() ? nlohmann::json() : nlohmann::json(last);
    return j;
}

// Built like ColourItSection: levels, stars and prizes come first and are reported even without a
// play screen, and the early return leaves out what belongs to a running attempt.
nlohmann::json DrawInSection() {
    nlohmann::json j;
    const DrawIn* d = DrawIn::Inst;
    j["levels"] = d ? d->LevelCount() : 0;
    j["level"] = DrawIn::CurrentLevelIndex();
    j["pageLabel"] = PageLabel(PNL_DrawInSelect::Inst ? PNL_DrawInSelect::Inst->levelText : nullptr);
    nlohmann::json best = nlohmann::json::array(), open = nlohmann::json::array();
    // With no DrawIn the condition fails at once, and both lists are reported as empty arrays.
    // Otherwise they have one entry per level, in the same order.
    for (int i = 0; d && i < d->LevelCount(); ++i) {
        best.push_back(DrawIn::GetStarRating(i));
        open.push_back(d->Unlocked(i));
    }
    j["best"] = std::move(best);
    j["unlocked"] = std::move(open);
    j["prizeLevel"] = DrawIn::PrizeLevel();
    j["prizeProgress"] = DrawIn::PrizeProgress();
    const PNL_DrawIn* s = PNL_DrawIn::Inst;
    if (!s) return j;
    const DrawInFigure* f = s->currentDrawing ? s->currentDrawing->figure : nullptr;
    j["figure"] = f ? nlohmann::json(f->name) : nlohmann::json();
    j["phase"] = s->log.phase;
    j["lineLength"] = s->LineLength();
    j["outlineLength"] = f ? f->totalLength : 0.0f;
    j["holdFrames"] = s->log.holdFrames;
    // The screen's rating counts only in these three phases. In any other phase the report gives
    // null and 0 stars, so a value left from an earlier attempt is not taken for the current one;
    // lastRating and lastStars below are reported whatever the phase.
    const bool rated = s->log.phase == "result" || s->log.phase == "success" || s->log.phase == "failed";
    j["rating"] = rated ? nlohmann::json(DrawIn::RatingName(s->rating)) : nlohmann::json();
    // A rated attempt that failed still reports 0 stars; ratingIndex is used only after a success.
    j["stars"] = rated && DrawIn::Success(s->rating) ? s->ratingIndex : 0;
    j["starsShown"] = s->starsShown;
    j["coinsEarned"] = s->log.lastCoins;
    j["lastRating"] = s->log.lastRating.empty() ? nlohmann::json() : nlohmann::json(s->log.lastRating);
    j["lastStars"] = s->log.lastStars;
    j["lastLineLength"] = s->log.lastLineLength;
    j["attempts"] = s->log.attempts;
    j["restarts"] = s->log.restarts;
    // The figure's first point in screen coordinates. A non-null figure implies that
    // currentDrawing is set, but the figure must have at least one point.
    j["screenStart"] = f ? nlohmann::json({s->currentDrawing->ToScreen(f->verts[0]).x,
                                           s->currentDrawing->ToScreen(f->verts[0]).y})
                         : nlohmann::json();
    return j;
}

}  // namespace

void BuildMinigameScreens(MenuKit& _k, lark::GameObject* _canvas, const std::string& _assetRoot,
                          const std::string& _dataDir) {
    // One parent for the five panels lets them be moved in the canvas order together. The move at
    // the end happens only if Nav is a direct child of the canvas, because a sibling index has
    // meaning only among children of the same parent.
    GameObject* holder = _k.scene().CreateObject("Minigames", _canvas);
    holder->AddComponent<lark::RectTransform>()->Stretch();
    auto* book = holder->AddComponent<ColourIt>();
    // Both Load calls must come before the builders, which read the picture and level counts, the
    // palettes and the share settings while they create objects.
    book->Load(_assetRoot);
    auto* drawIn = holder->AddComponent<DrawIn>();
    drawIn->Load(_assetRoot);
    ShareScreenButton::dataFolder = _dataDir;
    // The offer reports whether the file was opened. Without a URL opener on the platform it
    // returns false, and the second argument is ignored.
    ShareScreenButton::offer = [](const std::string& _path, const std::string&) {
        lark::UrlOpener* urls = lark::PlatformServices::Current().urls;
        return urls && urls->OpenFile(_path);
    };
    BuildMinigameSelect(_k, holder, *book, *drawIn);
    BuildColourItSelect(_k, holder);
    BuildColourIt(_k, holder, *book);
    BuildDrawInSelect(_k, holder);
    BuildDrawIn(_k, holder);
    // Under the navigation and currency bars, like the other menu screens.
    if (GameObject* nav = _canvas->FindDescendant("Nav"))
        if (nav->parent() == _canvas) holder->transform().SetSiblingIndex(nav->transform().GetSiblingIndex());
    // Functions are registered here, not values: the sections read the screens when a report is
    // made, at which point a screen may not exist.
    lark::Report::SetSection("colourIt", ColourItSection);
    lark::Report::SetSection("drawIn", DrawInSection);
}

void InstallMinigameBackKeys(Game& _game) {
    // A screen counts as shown only if the manager exists, knows the panel and has it enabled,
    // tested in that order so that no step uses a missing object.
    auto shown = [](PanelID _id) {
        const PanelManager* m = PanelManager::Instance;
        return m && m->GetPanel(_id) && m->IsScreenEnabled(_id);
    };
    // The new rules go in just ahead of "Nav", which gives the play screens' own BtnBack its place
    // before the general navigation. If there is no such rule, find_if returns the end and they
    // are appended.
    auto at = std::find_if(_game.backKeyRules.begin(), _game.backKeyRules.end(),
                           [](const BackKeyRule& r) { return r.name == "Nav"; });
    // The actions use Inst without testing it, so each may run only after its own condition has
    // returned true.
    _game.backKeyRules.insert(
        at, {{"ColourIt", [shown] { return PNL_ColourIt::Inst && shown(PanelID::ColourIt); },
              [] { PNL_ColourIt::Inst->BtnBack(); }},
             {"DrawIn", [shown] { return PNL_DrawIn::Inst && shown(PanelID::DrawIn); },
              [] { PNL_DrawIn::Inst->BtnBack(); }}});
}

}  // namespace Larkmoor
