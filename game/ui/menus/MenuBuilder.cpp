/*
 * Builds the game's menus in code as one tree of objects under a single canvas. BuildMenuCanvas
 * makes an inactive root, runs one builder per screen or bar, then adds MenuGlue and the
 * PanelManager and hands the root back still inactive. A builder makes a panel, adds the screen's
 * component, lays out the widgets with MenuKit, and stores in that component the widgets it will
 * need, while taps go back to it through small lambdas. MenuLayout::Load supplies tunable values
 * from a JSON file over built-in defaults. At run time MenuEntry and FreePenEntry open or close
 * the hub's entries, CarouselArrows greys out arrows, and MenuGlue links the panels through static
 * hooks and brings the navigation bar back. The functions in menu_parts lend the shared pieces to
 * other builders.
 */
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuParts.h"
#include "game/ui/menus/MenuPlacement.h"

#include <filesystem>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/Game.h"
#include "game/loc/LocManager.h"
#include "game/ui/LocalisedImageSwitch.h"
#include "game/ui/LocalisedURLOpener.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Notifiers.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/AudioUITriggers.h"
#include "game/ui/widgets/ColorVariants.h"
#include "game/ui/widgets/ScrollWidgets.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

using lark::Color;
using lark::FontRole;
using lark::GameObject;
using lark::Vec2;
using namespace menus_detail;

// --- designer values -------------------------------------------------------------------------------

MenuLayout MenuLayout::Load(const std::string& _assetRoot) {
    // Begins with the defaults of MenuLayout itself. Each read below passes the current value as
    // its own fallback, so a key that is absent from the file leaves that default in place, and a
    // missing file returns the defaults untouched.
    MenuLayout l;
    const std::filesystem::path file = std::filesystem::path(_assetRoot) / MenuScreensFile;
    // The error_code overload keeps exists from throwing on a file system error; such an error
    // gives false and so ends in the defaults, like a file that is not there.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return l;
    const lark::JsonDocument doc = lark::JsonDocument::Read(file, MenuScreensFile);
    const lark::JsonValue j = doc.Root().ExpectObject();
    l.whatsNewVersion = j.Int("whatsNewVersion", l.whatsNewVersion);
    l.minAnimInterval = j.Float("minAnimInterval", l.minAnimInterval);
    l.maxAnimInterval = j.Float("maxAnimInterval", l.maxAnimInterval);
    l.animScale = j.Float("animScale", l.animScale);
    l.nextSeasonDelay = j.Float("nextSeasonDelay", l.nextSeasonDelay);
    l.nextBookDelay = j.Float("nextBookDelay", l.nextBookDelay);
    l.unlockDelay = j.Float("unlockDelay", l.unlockDelay);
    l.seasonButtonWidth = j.Float("seasonButtonWidth", l.seasonButtonWidth);
    l.sketchbookButtonWidth = j.Float("sketchbookButtonWidth", l.sketchbookButtonWidth);
    l.privacyUrl = j.String("privacyUrl", l.privacyUrl);
    l.termsUrl = j.String("termsUrl", l.termsUrl);
    // Optional list. Colours are appended in file order, so their position is their index. When
    // the list ends up empty, BuildGameSelect fills it with the primary colour.
    if (auto colors = j.Find("playButtonEnvironmentColors"))
        for (const lark::JsonValue& c : colors->ExpectArray().Elements())
            l.playButtonEnvironmentColors.push_back(lark::JsonColor(c));
    return l;
}

// --- adaptive rectangles ---------------------------------------------------------------------------

void AdaptiveRect::Apply(bool _landscape) {
    // Moves the rectangle to the placement of one orientation. Without a RectTransform it returns
    // before applied_ is written, so Update still sees a difference and tries again on a later
    // frame.
    auto* r = GetComponent<lark::RectTransform>();
    if (!r) return;
    const Placement& p = _landscape ? landscape : portrait;
    PlaceRect(*r, p.anchorMin, p.anchorMax, p.position, p.size, p.pivot);
    // Records which placement is in force, 1 for landscape and 0 for portrait, the same coding as
    // `want` in Update. It has to be set after the placement, since it is what stops Update from
    // placing again.
    applied_ = _landscape ? 1 : 0;
}

// Polls the screen size and places the rectangle only when the orientation differs from the one
// last applied, so turning the device or resizing the window is picked up without an event, and
// frames without a change cost a comparison.
void AdaptiveRect::Update() {
    lark::UISystem* ui = lark::UISystem::Current();
    // With no UI system the size falls back to 1080 by 1920, which is portrait.
    const Vec2 screen = ui ? ui->ScreenSize() : Vec2{1080, 1920};
    // Landscape needs a width strictly greater than the height: 1920 by 1080 gives 1, while a
    // square 1080 by 1080 gives 0 and uses the portrait placement.
    const int want = screen.x > screen.y ? 1 : 0;
    if (want != applied_) Apply(want == 1);
}

// --- entries ---------------------------------------------------------------------------------------

bool MenuEntry::Available() const {
    // An entry counts as available when the panel manager knows a panel for its target. No manager
    // at all gives the same answer as an unknown panel.
    PanelManager* p = Panels();
    return p && p->GetPanel(target) != nullptr;
}

// Checks availability again at the tap instead of relying on the state from OnEnable. The check
// also proves that Panels() is not null for the call after it.
void MenuEntry::Open() {
    if (!Available()) return;
    Panels()->SwitchToScreen(from, target);
}

// Sets the label and the button as opposites: with a target panel the label hides and the button
// reacts, without one the label shows and the button is dead. This is worked out on enabling, not
// per frame, so a panel that appears later shows up the next time the entry is enabled.
void MenuEntry::OnEnable() {
    const bool available = Available();
    SetActive(comingSoonLabel, !available);
    if (auto* b = GetComponent<lark::UIButton>()) b->interactable = available;
}

// Lists the fields for the engine's visitor under fixed string names. The label is a reference to
// another object, so it goes through Object and not through Field.
void MenuEntry::Fields(lark::FieldVisitor& _v) {
    _v.Field("target", target);
    _v.Field("from", from);
    _v.Object("comingSoonLabel", comingSoonLabel);
}

// Follows the offer's timer frame by frame: while it runs the clock shows and the button reacts,
// otherwise the coming-soon label shows and the button is off. The widgets are touched only when
// the state flips.
void FreePenEntry::Update() {
    const MenuServices& services = MenuServices::Get();
    // The service is a callable that may be unset. It is tested before the call, and an unset one
    // counts as a timer that is not running.
    const bool open = services.freePenTimerRunning && services.freePenTimerRunning();
    // shown_ forces the first pass through. Without it, a first reading equal to the initial open_
    // would return here and leave the clock and the label as they were built, both in the same
    // spot.
    if (open == open_ && shown_) return;
    shown_ = true;
    open_ = open;
    SetActive(timer, open);
    SetActive(comingSoonLabel, !open);
    if (auto* b = GetComponent<lark::UIButton>()) b->interactable = open;
}

// --- glue --------------------------------------------------------------------------------------------

void MenuGlue::Awake() {
    // Fills in the static hooks through which the panel code reaches the menu screens. The lambdas
    // capture nothing and look up the screens when called, so none of them holds a pointer to this
    // component or to a screen. This first one maps a visited panel to the key of its "new" badge;
    // panels other than the four listed have no such key and are ignored.
    PanelManager::markBadgeSeen = [](PanelID _id) {
        switch (_id) {
            case PanelID::SeasonSelect:
                MarkUpdateSeen(MenuKeys::LevelSelectUpdateSeen);
                break;
            case PanelID::PencilSelect:
                MarkUpdateSeen(MenuKeys::PensUpdateSeen);
                break;
            case PanelID::DailyChallenges:
                MarkUpdateSeen(MenuKeys::DailyChallengesUpdateSeen);
                break;
            case PanelID::MinigameSelect:
                MarkUpdateSeen(MenuKeys::MinigamesUpdateSeen);
                break;
            default:
                break;
        }
    };
    // Reports a moving carousel only if the sketchbook screen exists and is enabled. The tests run
    // left to right, so ScrollerBusy is not reached through a null Inst.
    PNL_Nav::hooks.selectionScrollerMoving = [] {
        PanelManager* p = Panels();
        return PNL_SketchbookSelect::Inst && p && p->IsScreenEnabled(PanelID::SketchbookSelect) &&
               PNL_SketchbookSelect::Inst->ScrollerBusy();
    };
    // Without a game object the season is reported as unlocked, so the answer does not depend on a
    // season that cannot be read.
    PNL_Nav::hooks.currentSeasonUnlocked = [] {
        Game* g = GameInst();
        return !g || g->CurrentSeason().Unlocked;
    };
    // Passes the switch on to the hub or the season screen, whichever the id names, if that screen
    // exists. Other ids do nothing.
    PNL_Nav::hooks.toggleAnims = [](PanelID _id, bool _on) {
        if (_id == PanelID::GameSelect && PNL_GameSelect::Inst) PNL_GameSelect::Inst->ToggleAnims(_on);
        if (_id == PanelID::SeasonSelect && PNL_SeasonSelect::Inst) PNL_SeasonSelect::Inst->ToggleAnims(_on);
    };
    // Lets GameSelectAnimToggler, which BuildSettings puts on the settings panel, ask for the hub
    // without knowing its class.
    GameSelectAnimToggler::gameSelectExists = [] { return PNL_GameSelect::Inst != nullptr; };
    // Animations and the covered flag move in opposite directions: a call with false stops the
    // hub's idle animations and marks it covered, a call with true starts them and uncovers it.
    GameSelectAnimToggler::toggleAnims = [](bool _on) {
        if (!PNL_GameSelect::Inst) return;
        PNL_GameSelect::Inst->ToggleAnims(_on);
        PNL_GameSelect::Inst->SetCovered(!_on);
    };
}

// Applies the text language once for the current state and then again on each change. The listener
// id is kept so that OnDestroy can take the listener back out; with no LocManager there is nothing
// to register.
void MenuGlue::Start() {
    ApplyTextLanguage();
    if (LocManager::instance)
        languageListener_ =
            LocManager::instance->AddLanguageListener([](LocLanguages) { ApplyTextLanguage(); });
}

void MenuGlue::LateUpdate() {
    // Every panel without a bar of its own switches the navigation bar off when it appears,
    // overlays included (the currency bar, the settings); bring it back for the screen that
    // owns it once nothing covers that screen.
    PanelManager* m = Panels();
    // The navigation settings of the screen that last claimed the bar. They lead back to the
    // owning panel through panelId.
    NavMenuPanel* nav = PNL_Nav::CurrentNavMenuPanel;
    // Nothing to do while the bar is already up, and nothing may be done while the settings are
    // open, since they lie over the owner and the bar would come up on top of a covered screen.
    if (!m || !nav || !PNL_Nav::Inst || m->IsScreenEnabled(PanelID::Nav) ||
        m->IsScreenEnabled(PanelID::Settings))
        return;
    Panel* owner = m->GetPanel(nav->panelId);
    // The owner has to be present and active, and its animator is needed for the state test below.
    if (!owner || !owner->gameObject()->activeSelf() || !owner->anim) return;
    const lark::AnimatorStateInfo state = owner->anim->GetCurrentAnimatorStateInfo(0);
    // Only a panel that is fully on, in its On or its idle state, gets the bar back. During a fade
    // in or out neither name matches, so the bar is not switched on for a screen that is just
    // leaving.
    if (!state.IsName(Panel::kOn) && !state.IsName(Panel::kOnIdle)) return;
    // Enables the bar before showing it with the owner's NavMenuPanel, which carries the flags for
    // the back, home and settings buttons that Nav() set for that screen.
    m->EnableScreen(PanelID::Nav);
    PNL_Nav::Inst->Show(nav);
}

// Unregisters the language listener if one was made. Zero stands for no listener, and resetting to
// it keeps the same id from being removed twice.
void MenuGlue::OnDestroy() {
    if (LocManager::instance && languageListener_)
        LocManager::instance->RemoveLanguageListener(languageListener_);
    languageListener_ = 0;
}

// --- building ----------------------------------------------------------------------------------------

namespace {

using namespace menu_placement;

// A carousel's arrows move it only where there is somewhere to go: at either end the arrow
// that leads nowhere cannot be tapped (and shows so).
class CarouselArrows : public lark::Component {
    LARK_COMPONENT(CarouselArrows)
public:
    // Set by AddArrows. Either may be null, and LateUpdate then skips that side.
    lark::UIButton* prev = nullptr;
    lark::UIButton* next = nullptr;
    // Asked afresh each frame, so the arrows follow the index and the number of items however
    // those change. The index counts from zero.
    std::function<int()> index, count;
    // With three items, index 0 leaves only `next` usable, index 1 both, and index 2 only `prev`,
    // because 2 < 2 fails. An empty list with index 0 switches both off: 0 > 0 fails and so does 0
    // < -1.
    void LateUpdate() override {
        if (!index || !count) return;
        const int i = index(), n = count();
        if (prev) prev->interactable = i > 0;
        if (next) next->interactable = i < n - 1;
    }
};

// Hangs the component on the parent of the previous arrow, so that arrow must already sit under a
// parent. The two callbacks are moved into the component and live as long as it does, so whatever
// they capture has to last that long too.
void AddArrows(lark::UIButton* _prev, lark::UIButton* _next, std::function<int()> _index,
               std::function<int()> _count) {
    auto* arrows = _prev->gameObject()->parent()->AddComponent<CarouselArrows>();
    arrows->prev = _prev;
    arrows->next = _next;
    arrows->index = std::move(_index);
    arrows->count = std::move(_count);
}

// Bundles one animated property with its keys. _target is a path of object names below the object
// with the animator, such as "Scale/Lock"; callers that animate that object itself leave it empty.
lark::AnimTrack Track(lark::AnimProperty _p, std::initializer_list<lark::AnimKey> _keys,
                      const std::string& _target = "", lark::AnimEase _ease = lark::AnimEase::EaseInOut) {
    lark::AnimTrack t;
    t.target = _target;
    t.property = _p;
    t.ease = _ease;
    t.keys = _keys;
    return t;
}

// Bundles tracks into a named state. The length is given apart from the keys, and the callers here
// keep it equal to the time of the last key: 0.7 for a bounce whose last key is at 0.7. Change the
// two together, or the clip stops early or idles at its end.
lark::AnimState State(const std::string& _name, float _length, bool _loop,
                      std::vector<lark::AnimTrack> _tracks) {
    lark::AnimState s;
    s.name = _name;
    s.clip.length = _length;
    s.clip.loop = _loop;
    s.clip.tracks = std::move(_tracks);
    return s;
}

// A gentle bounce, played now and then by the hub.
lark::Animator* IdleBounce(GameObject* _o) {
    // Adds two states and sets no default one, unlike the pulse on the title screen, so whoever
    // receives the animator decides when a state plays. Both begin and end at scale 1: the single
    // bounce leaves the widget at its normal size, and the looping FTUEIdle has no jump where it
    // starts over.
    auto* a = _o->AddComponent<lark::Animator>();
    a->AddState(
        State("Idle", 0.7f, false,
              {Track(lark::AnimProperty::Scale, {{0, 1}, {0.25f, 1.07f}, {0.5f, 0.97f}, {0.7f, 1}})}));
    a->AddState(State("FTUEIdle", 1.2f, true,
                      {Track(lark::AnimProperty::Scale, {{0, 1}, {0.6f, 1.06f}, {1.2f, 1}})}));
    return a;
}

// A pill of the currency bar: an icon and a number.
GameObject* Pill(MenuKit& _k, GameObject* _parent, const std::string& _name, MenuIconKind _icon,
                 Color _iconColor, float _width, lark::UIText** _text) {
    // Makes the card, puts the icon at its left end and a value label beside it, and starts the
    // value at "0". The label is handed back through _text, which is written without a test and
    // must not be null.
    const MenuStyle& s = _k.style();
    GameObject* pill = _k.Card(_parent, _name, s.card, 55);
    Put(pill, At({0, 0.5f}, {0, 0}, {_width, 110}));
    pill->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* icon = _k.Icon(pill, "Icon", _icon, _iconColor);
    Put(icon->gameObject(), At({0, 0.5f}, {14, 0}, {82, 82}));
    lark::UIText* t = _k.Label(pill, "Value", "0", FontRole::Display, 56, s.ink);
    // The left inset follows from the icon: it starts at 14 and is 82 wide, so it ends at 96, and
    // 104 leaves a gap of 8. A larger icon needs a larger inset.
    Put(t->gameObject(), Inset(104, 10, 18, 10));
    *_text = t;
    return pill;
}

// A title line below the top bar.
MenuLocText* Title(MenuKit& _k, GameObject* _parent, const std::string& _key) {
    MenuLocText* t =
        _k.LocLabel(_parent, "Title", _key, FontRole::Display, _k.style().titleSize, _k.style().ink);
    // Adapt takes the portrait placement first and the landscape one second. The anchors stretch
    // across the parent, so the negative width is a margin: -120 on a parent 1080 wide gives a
    // title of 960, centred by the 0.5 pivot.
    Adapt(t->gameObject(), {{0, 0}, {1, 0}, {0, 400}, {-120, 120}, {0.5f, 0}},
          {{0, 0}, {1, 0}, {0, 180}, {-600, 110}, {0.5f, 0}});
    return t;
}

// The content area of a screen, below its title.
GameObject* Body(MenuKit& _k, GameObject* _parent) {
    GameObject* b = _k.Node(_parent, "Body");
    // The top insets are tied to the rectangles in Title. In portrait the title starts at 400 and
    // is 120 high, so it ends at 520 and the body begins at 540; in landscape 180 + 110 = 290 and
    // the body begins at 300. Move one and the other has to follow.
    Adapt(b, Inset(0, 540, 0, 80), Inset(0, 300, 0, 40));
    return b;
}

// Mirrors one layout for both sides: the left arrow is anchored at x 0 and shifted by 24, the
// right one at x 1 and shifted by -24, both at half the parent's height.
lark::UIButton* ArrowButton(MenuKit& _k, GameObject* _parent, const std::string& _name, bool _left) {
    lark::UIButton* b = _k.IconButton(
        _parent, _name, _left ? MenuIconKind::ArrowLeft : MenuIconKind::ArrowRight, _k.style().secondary);
    Put(b->gameObject(), At({_left ? 0.0f : 1.0f, 0.5f}, {_left ? 24.0f : -24.0f, 0},
                            {_k.style().smallButton, _k.style().smallButton}));
    return b;
}

// The screens in this code go through here, so they share the fade time of the style, and the
// visit flag follows from the id without the caller having to set it.
Panel* NewPanel(MenuKit& _k, GameObject* _root, PanelID _id, const std::string& _name) {
    Panel* p = CreatePanel(_k.scene(), _root, _id, _name, _k.style().panelFade);
    // Every menu screen a player opens is counted; the bars that come along with them are not.
    p->sendAnalyticsOnVisit = _id != PanelID::Currency && _id != PanelID::Nav;
    return p;
}

// Marks a panel as one that has the navigation bar and says which of its buttons appear. The hub
// asks for settings alone, the season and sketchbook screens for back and settings, the level
// screen for all three. The title screen and the settings do not call this, so they never own the
// bar.
void Nav(GameObject* _panel, bool _back, bool _home, bool _settings) {
    auto* n = _panel->AddComponent<NavMenuPanel>();
    n->showBackButton = _back;
    n->showHomeButton = _home;
    n->showSettingsButton = _settings;
}

// --- title screen ---

// A tile of faint pencil marks (dots and little crosses) that repeats without seams.
std::shared_ptr<lark::Texture> DoodleTile(Color _ink) {
    // Side of the square tile in pixels. The marks' coordinates below are given in this range.
    constexpr int n = 128;
    auto tile = std::make_shared<lark::Texture>(n, n);
    std::vector<lark::Color32>& px = tile->MutableRawTopDown();
    // Takes the colour of the ink but sets the opacity itself, so the alpha of _ink has no effect.
    const lark::Color32 ink = lark::Color32::From({_ink.r, _ink.g, _ink.b, 0.35f});
    // Writes one pixel in a row-by-row buffer and wraps coordinates that leave the tile: x = -3
    // becomes (-3 + 128) % 128 = 125. A mark near an edge therefore continues on the opposite
    // side, which is what makes the repeat seamless. Adding n first matters because % keeps the
    // sign of a negative number.
    auto dot = [&](int _x, int _y) { px[static_cast<size_t>(((_y + n) % n) * n + (_x + n) % n)] = ink; };
    // Each row is the centre x, the centre y and the shape: 0 draws an upright plus, 1 a diagonal
    // cross.
    const int marks[][3] = {{14, 20, 0}, {70, 12, 1}, {110, 54, 0}, {40, 76, 1}, {92, 104, 0}, {8, 116, 1}};
    for (const auto& m : marks)
        for (int d = -4; d <= 4; ++d) {
            // Together with the next call this draws the two strokes, nine pixels each as d runs
            // from -4 to 4. For shape 0 the points are (x + d, y) and (x, y + d), a plus; for
            // shape 1 they are (x + d, y + d) and (x - d, y + d), the two diagonals.
            dot(m[0] + d, m[1] + (m[2] ? d : 0));
            dot(m[0] + (m[2] ? -d : 0), m[1] + (m[2] ? d : d));
        }
    tile->SetName("doodles");
    return tile;
}

// A palette variant whose first colour is the designed one.
template <class V>
void PaletteVariant(GameObject* _o, ColorVariantCategories _category, Color _designed) {
    // V can be any component with an enumType and a list of variants; the title screen uses it for
    // a raw image, an image and a text. The single entry has number 0 and carries the colour the
    // widget already has, so that variant looks as designed.
    auto* v = _o->AddComponent<V>();
    v->enumType = _category;
    v->variants = {{0, _designed}};
}

// An endless strip of little icons along the bottom of the title screen.
void TitleTicker(MenuKit& _k, GameObject* _screen) {
    // Lays a strip much wider than its band and fills it with icons, which an ItemScroller then
    // moves along.
    const MenuStyle& s = _k.style();
    GameObject* band = _k.Node(_screen, "Ticker");
    Adapt(band, Band({0, 0.87f}, {1, 0.93f}), Band({0, 0.88f}, {1, 0.97f}));
    GameObject* strip = _k.Node(band, "Strip");
    // Anchored to the left edge and stretched to the height of the band. The width has room for
    // the icons: 20 of them at 90 plus 50 spacing come to 2800, which fits in 3200.
    PlaceRect(*R(strip), {0, 0}, {0, 1}, {0, 0}, {3200, 0}, {0, 0.5f});
    auto* row = strip->AddComponent<lark::HorizontalLayoutGroup>();
    row->spacing = 50;
    row->childAlignment = {0, 0.5f};
    const std::pair<MenuIconKind, Color> icons[] = {{MenuIconKind::Star, s.star},
                                                    {MenuIconKind::Pencil, s.coin},
                                                    {MenuIconKind::Coin, s.coin},
                                                    {MenuIconKind::Hint, s.hint}};
    // The index modulo 4 repeats star, pencil, coin, hint, so twenty icons make five full rounds
    // and the order also holds where the last one meets the first.
    for (int i = 0; i < 20; ++i) {
        MenuIcon* icon = _k.Icon(strip, "Icon" + std::to_string(i), icons[i % 4].first, icons[i % 4].second);
        PlaceRect(*R(icon->gameObject()), {0, 0.5f}, {0, 0.5f}, {0, 0}, {90, 90});
    }
    auto* ticker = strip->AddComponent<ItemScroller>();
    ticker->layoutGroup = row;
    ticker->speed = 45;
    // Has to stay the sum of the icon width and the row spacing, 90 + 50. If either changes, this
    // value must change with it or the strip no longer advances by a whole icon.
    ticker->scrollDepth = 140;  // one icon and its spacing
}

void BuildMainMenu(MenuKit& _k, GameObject* _root, const MenuLayout& _layout) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::MainMenu, "MainMenu");
    GameObject* o = panel->gameObject();
    // Asks for the currency bar to stay away here, the reverse of the hub and the selection
    // screens, which list it in otherPanelsToShow.
    panel->otherPanelsToNotShow = {PanelID::Currency};
    auto* screen = o->AddComponent<PNL_MainMenu>();
    screen->whatsNewVersion = _layout.whatsNewVersion;
    // The whole screen is the button.
    auto* hit = o->AddComponent<lark::UIImage>();
    // Fully transparent: the image is there to give the button an area to be hit, not to be seen.
    hit->color = {0, 0, 0, 0};
    auto* tap = o->AddComponent<lark::UIButton>();
    // A pressed button normally shifts or shrinks. Since this one is the whole screen, a zero
    // offset and a scale of 1 keep the title from jumping under the finger.
    tap->pressedOffset = {0, 0};
    tap->pressedScale = 1;
    // The lambda holds a plain pointer to the screen. That works because the screen component sits
    // on the same object as the button; the other builders rely on the same idea, with the screen
    // on the panel above its buttons.
    tap->AddListener([screen] { screen->BtnTapToPlay(); });

    // Pencil doodles drift across the paper behind the title.
    GameObject* doodles = _k.Node(o, "Doodles");
    auto* paper = doodles->AddComponent<lark::UIRawImage>();
    paper->texture = DoodleTile(s.ink);
    // Repeats the tile 4.2 times across and 7.5 times down. On 1080 by 1920 that makes each copy
    // about 257 by 256, so the marks keep their square shape; other proportions stretch them
    // somewhat.
    paper->uvRect = {0, 0, 4.2f, 7.5f};
    paper->color = {1, 1, 1, 0.55f};
    auto* drift = doodles->AddComponent<UIScrollingUV>();
    drift->targetImage = paper;
    drift->scrollRate = {0.03f, 0.015f};
    // Reads paper->color, so it has to come after the line that sets it.
    PaletteVariant<RawImageColorVariant>(doodles, ColorVariantCategories::GemColorTypes, paper->color);
    // Made before the card and the prompt, since later siblings are drawn over earlier ones. The
    // doodles and the ticker thus stay behind the title.
    TitleTicker(_k, o);

    GameObject* card = _k.Card(o, "TitleCard", s.card, 60);
    Adapt(card, At({0.5f, 0.3f}, {0, 0}, {900, 460}), At({0.5f, 0.33f}, {0, 0}, {1100, 420}));
    PaletteVariant<ImageColorVariant>(card, ColorVariantCategories::RarityColorTypes, s.card);
    // The card lies over the full-screen button. Taking it out of hit testing lets a tap on the
    // title count as a tap to play, and the same is done for the logo and the prompt.
    card->GetComponent<lark::UIImage>()->raycastTarget = false;
    // The logo: the game's name as each language writes it.
    GameObject* logo = _k.Node(card, "GameName");
    // The large bottom inset keeps a strip of the card free under the logo, where the pencil and
    // the two stars go.
    Put(logo, Inset(40, 40, 40, 150));
    auto* logoImage = logo->AddComponent<lark::UIImage>();
    // The English picture gives the image something to show from the start; the switch below is
    // given this image and the key under which each language's logo is found.
    logoImage->texturePath = lark::ContentLibrary::Global().PathOf("ui/logo/English.png");
    logoImage->preserveAspect = true;
    logoImage->raycastTarget = false;
    auto* logoSwitch = logo->AddComponent<LocalisedImageSwitch>();
    logoSwitch->imageToSwitch = logoImage;
    logoSwitch->SetKey("TitleLogo");
    MenuIcon* pencil = _k.Icon(card, "Pencil", MenuIconKind::Pencil, s.coin);
    Put(pencil->gameObject(), At({0.5f, 1}, {-110, -40}, {110, 110}));
    MenuIcon* star = _k.Icon(card, "Star", MenuIconKind::Star, s.star);
    Put(star->gameObject(), At({0.5f, 1}, {30, -40}, {110, 110}));
    MenuIcon* star2 = _k.Icon(card, "Star2", MenuIconKind::Star, s.star);
    Put(star2->gameObject(), At({0.5f, 1}, {150, -50}, {80, 80}));

    GameObject* prompt = _k.Card(o, "TapToPlay", s.primary, 60);
    Adapt(prompt, At({0.5f, 0.72f}, {0, 0}, {720, 170}), At({0.5f, 0.75f}, {0, 0}, {760, 170}));
    prompt->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuLocText* label = _k.LocLabel(prompt, "Label", "TapToPlay", FontRole::Display, 76, s.buttonText);
    label->forceUpperCase = true;
    Put(label->gameObject(), Inset(40, 16, 40, 16));
    label->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    PaletteVariant<TextColorVariant>(label->gameObject(), ColorVariantCategories::GemColorTypes,
                                     s.buttonText);
    // The default state names the one added here, so the pulse runs without anyone starting it.
    // The two strings must match. It swells from 1 to 1.06 and back in 1.4 seconds, ending where
    // it began so the loop has no visible seam.
    auto* pulse = prompt->AddComponent<lark::Animator>();
    pulse->AddState(
        State("Pulse", 1.4f, true, {Track(lark::AnimProperty::Scale, {{0, 1}, {0.7f, 1.06f}, {1.4f, 1}})}));
    pulse->defaultState = "Pulse";
}

// --- hub ---

lark::UIButton* HubEntry(MenuKit& _k, GameObject* _parent, const std::string& _name, const std::string& _key,
                         MenuIconKind _icon, Color _fill, PanelID _target, GameObject** _badge,
                         lark::Animator** _anim) {
    // Builds one large hub button: icon, outlined caption, a coming-soon card and a MenuEntry that
    // decides between them. The badge and the bounce are made only when the caller passes a place
    // to store them, so null for either means the button goes without.
    const MenuStyle& s = _k.style();
    lark::UIButton* b = _k.AnimatedButton(_parent, _name, _fill);
    GameObject* o = b->gameObject();
    MenuIcon* icon = _k.Icon(o, "Icon", _icon, s.card);
    Put(icon->gameObject(), Band({0.25f, 0.1f}, {0.75f, 0.58f}));
    MenuLocText* cap = _k.LocLabel(o, "Caption", _key, FontRole::Display, 54, s.buttonText);
    Put(cap->gameObject(), Band({0, 0.6f}, {1, 0.95f}, 16));
    cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    auto* entry = o->AddComponent<MenuEntry>();
    entry->target = _target;
    GameObject* soon = _k.Card(o, "ComingSoon", s.comingSoon, 30);
    Put(soon, Band({0.06f, 0.34f}, {0.94f, 0.6f}));
    soon->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuLocText* soonText = _k.LocLabel(soon, "Text", "ComingSoon", FontRole::Display, 44, s.ink);
    Put(soonText->gameObject(), Inset(12, 6, 12, 6));
    // Gives MenuEntry the card to show or hide. Its OnEnable then keeps the card and the button's
    // reaction in step, so the card needs no state of its own here.
    entry->comingSoonLabel = soon;
    // The button leaves the decision to Open, which does nothing when the target panel does not
    // exist.
    b->AddListener([entry] { entry->Open(); });
    // The badge's object goes straight into the caller's pointer; BuildGameSelect passes the
    // addresses of fields of its screen.
    if (_badge) *_badge = _k.Badge(o, "NewBadge");
    if (_anim) *_anim = IdleBounce(o);
    return b;
}

void BuildGameSelect(MenuKit& _k, GameObject* _root, const MenuLayout& _layout) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::GameSelect, "GameSelect");
    GameObject* o = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(o, false, false, true);
    auto* screen = o->AddComponent<PNL_GameSelect>();
    // Copies the designer's range for the time between idle bounces into the screen, which holds
    // the animators to play.
    screen->minAnimInterval = _layout.minAnimInterval;
    screen->maxAnimInterval = _layout.maxAnimInterval;
    screen->playButtonEnvironmentColors = _layout.playButtonEnvironmentColors;
    // With no colours in the layout, each environment gets the primary colour, so an index below
    // EnvironmentCount finds an entry.
    if (screen->playButtonEnvironmentColors.empty())
        screen->playButtonEnvironmentColors.assign(EnvironmentCount, s.primary);

    GameObject* body = _k.Node(o, "Body");
    Adapt(body, Inset(40, 380, 40, 60), Inset(60, 200, 60, 50));
    // One group over quick play, the four entries and the small offers lets the screen treat them
    // as a unit.
    screen->entriesGroup = body->AddComponent<lark::CanvasGroup>();

    // Quick play: the next level, big.
    lark::UIButton* play = _k.AnimatedButton(body, "QuickPlay", s.primary);
    // Divides the body with the two groups below. In portrait quick play has the top 36 percent,
    // the entries run from 0.38 to 0.86 and the extras from 0.87 down. In landscape quick play
    // fills the left 42 percent, and the others share the right side from 0.44, split at about
    // three quarters of the height.
    Adapt(play->gameObject(), Band({0, 0}, {1, 0.36f}, 10), Band({0, 0}, {0.42f, 1}, 14));
    screen->playButtonImage = play->GetComponent<lark::UIImage>();
    screen->playButtonAnim = IdleBounce(play->gameObject());
    MenuLocText* qp =
        _k.LocLabel(play->gameObject(), "Caption", "QuickPlay", FontRole::Display, 60, s.buttonText);
    Adapt(qp->gameObject(), Band({0.05f, 0.06f}, {0.95f, 0.3f}), Band({0.05f, 0.06f}, {0.95f, 0.22f}));
    qp->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    MenuIcon* tri = _k.Icon(play->gameObject(), "PlayIcon", MenuIconKind::Play, s.card);
    Adapt(tri->gameObject(), Band({0.1f, 0.32f}, {0.42f, 0.92f}), Band({0.3f, 0.26f}, {0.7f, 0.56f}));
    GameObject* levelCard = _k.Card(play->gameObject(), "LevelNumber", s.card, 30);
    Adapt(levelCard, Band({0.5f, 0.36f}, {0.92f, 0.9f}), Band({0.15f, 0.62f}, {0.85f, 0.92f}));
    levelCard->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuLocText* lvl = _k.LocLabel(levelCard, "LevelLabel", "Level", FontRole::Body, 40, s.ink);
    lvl->SetSubstitutes({""});
    Put(lvl->gameObject(), Band({0.05f, 0.04f}, {0.95f, 0.38f}));
    // The number has its own label, larger than the word above it, so the screen can replace the
    // digits without touching the translated text.
    screen->levelNumberText = _k.Label(levelCard, "Number", "1", FontRole::Display, 110, s.ink);
    Put(screen->levelNumberText->gameObject(), Band({0.05f, 0.36f}, {0.95f, 0.96f}));
    play->AddListener([screen] { screen->BtnOpenCurrentLevel(); });

    // The other entries.
    GameObject* grid = _k.Node(body, "Entries");
    Adapt(grid, Band({0, 0.38f}, {1, 0.86f}), Band({0.44f, 0}, {1, 0.74f}));
    // One row of the table of hub entries. The last field points at the member of the screen that
    // is to receive the entry's badge.
    struct E {
        const char* name;
        const char* key;
        MenuIconKind icon;
        Color fill;
        PanelID target;
        GameObject** badge;
    };
    // The order of the rows is the order in the grid, left to right and then down, and also the
    // order in which the animators land in screen->anims.
    const E entries[] = {
        {"Levels", "Level", MenuIconKind::Book, s.secondary, PanelID::SeasonSelect,
         &screen->levelSelectNotificaion},
        {"Pencils", "Pencils", MenuIconKind::Pencil, s.secondary, PanelID::PencilSelect,
         &screen->pensNotificaion},
        {"DailyChallenges", "DailyChallenges", MenuIconKind::Calendar, s.secondary, PanelID::DailyChallenges,
         &screen->dailyChallengesNotificaion},
        {"Minigames", "Minigames", MenuIconKind::Puzzle, s.secondary, PanelID::MinigameSelect,
         &screen->minigamesNotificaion},
    };
    for (int i = 0; i < 4; ++i) {
        const E& e = entries[i];
        lark::Animator* anim = nullptr;
        lark::UIButton* b = HubEntry(_k, grid, e.name, e.key, e.icon, e.fill, e.target, e.badge, &anim);
        // Places four entries in two columns and two rows. The division is between integers: i = 1
        // gives (0.5, 0), i = 2 gives (0, 0.5) and i = 3 gives (0.5, 0.5).
        const float x = (i % 2) * 0.5f, y = (i / 2) * 0.5f;
        Put(b->gameObject(), Band({x, y}, {x + 0.5f, y + 0.5f}, 14));
        screen->anims.push_back(anim);
        // The animator of the minigames entry is kept a second time under its own name, in
        // addition to its place in the list, so the screen can reach it without knowing its index.
        if (e.target == PanelID::MinigameSelect) screen->miniGameAnim = anim;
    }
    // "Levels" reads as a plain title, without the level number placeholder.
    if (auto* cap = grid->FindDescendant("Levels")->FindDescendant("Caption"))
        if (auto* l = cap->GetComponent<MenuLocText>()) l->SetKey("ChooseLevel");

    // Small round entries.
    GameObject* row = _k.Node(body, "Extras");
    Adapt(row, Band({0, 0.87f}, {1, 1}), Band({0.44f, 0.76f}, {1, 1}));
    // One row of the table of small entries. PanelID::Popups as the target does not lead to a
    // MenuEntry; it marks an offer that raises a popup.
    struct X {
        const char* name;
        const char* key;
        MenuIconKind icon;
        Color fill;
        PanelID target;
    };
    const X extras[] = {{"Jackpot", "Jackpot", MenuIconKind::Wheel, s.coin, PanelID::Jackpot},
                        {"FreePen", "FreePen", MenuIconKind::Gift, s.badge, PanelID::Popups},
                        {"CoinBoost", "CoinBoost", MenuIconKind::Bolt, s.hint, PanelID::Popups}};
    for (int i = 0; i < 3; ++i) {
        const X& e = extras[i];
        GameObject* slot = _k.Node(row, e.name);
        // Splits the row into thirds: i = 1 covers 1/3 to 2/3. The divisor is a float on purpose,
        // because i / 3 in integers would be 0 for all three.
        Put(slot, Band({i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, 8));
        lark::UIButton* b = _k.Button(slot, "Button", e.fill);
        Put(b->gameObject(), Inset(0, 0, 0, 0));
        MenuIcon* icon = _k.Icon(b->gameObject(), "Icon", e.icon, s.card);
        Put(icon->gameObject(), At({0, 0.5f}, {18, 0}, {96, 96}));
        MenuLocText* cap =
            _k.LocLabel(b->gameObject(), "Caption", e.key, FontRole::Display, 40, s.buttonText);
        Put(cap->gameObject(), Band({0.4f, 0.06f}, {0.97f, 0.5f}));
        cap->gameObject()->AddComponent<lark::UIOutline>()->width = 3;
        MenuLocText* soon =
            _k.LocLabel(b->gameObject(), "ComingSoon", "ComingSoon", FontRole::Body, 32, s.ink);
        Put(soon->gameObject(), Band({0.4f, 0.5f}, {0.97f, 0.94f}));
        // An entry with a panel of its own, here the jackpot, works like a large hub entry and is
        // finished at the continue. What follows in the loop is for the offers alone.
        if (e.target != PanelID::Popups) {
            auto* entry = b->gameObject()->AddComponent<MenuEntry>();
            entry->target = e.target;
            entry->comingSoonLabel = soon->gameObject();
            b->AddListener([entry] { entry->Open(); });
            continue;
        }
        // The offers: their popup, and under the name the time the offer has left.
        lark::UIText* timer = _k.Label(b->gameObject(), "Timer", "", FontRole::Display, 36, s.ink);
        // Exactly the rectangle of the coming-soon label, so the two must never show together. For
        // the coin boost an EnableSwitch sees to that, for the free pen a FreePenEntry.
        Put(timer->gameObject(), Band({0.4f, 0.5f}, {0.97f, 0.94f}));
        auto* notifier = b->gameObject()->AddComponent<PopupWindowNotifier>();
        b->AddListener([notifier] { notifier->ShowPopup(); });
        // Wrapping the name in a string_view compares the characters; comparing the bare const
        // char* values would compare addresses.
        if (std::string_view(e.name) == "CoinBoost") {
            notifier->popupID = PopupIDs::CoinBoost;
            timer->gameObject()->AddComponent<TimeField>()->type = TimeFieldDataField::CoinBoostTimer;
            // While a boost runs its clock shows; otherwise the offer itself.
            soon->SetKey("WatchVideo");
            auto* sw = b->gameObject()->AddComponent<EnableSwitch>();
            // While the boost is active the switch shows the objects of the first list, the clock,
            // and otherwise those of the second, the offer to watch a video.
            sw->type = EnableSwitchDataField::CoinBoostActive;
            sw->enabledStateObjects = {timer->gameObject()};
            sw->disabledStateObjects = {soon->gameObject()};
            // The clock starts hidden, so it does not lie over the offer's text before the switch
            // has set either of them.
            timer->gameObject()->SetActive(false);
        } else {
            notifier->popupID = PopupIDs::FreePen;
            timer->gameObject()->AddComponent<TimeField>()->type = TimeFieldDataField::FreePenTimer;
            // This offer also closes its button, which the switch above does not do: FreePenEntry
            // makes it tappable only while the free pen timer runs, so the popup can be reached
            // from here only then.
            auto* offer = b->gameObject()->AddComponent<FreePenEntry>();
            offer->timer = timer->gameObject();
            offer->comingSoonLabel = soon->gameObject();
        }
    }
    screen->mainAnim = grid;
}

// --- seasons ---

GameObject* SeasonButtonTemplate(MenuKit& _k, GameObject* _parent, const MenuLayout& _layout) {
    // Makes one inactive season card that serves as the pattern for the screen's buttons. The
    // parts go into fields of UI_SeasonButton, in pairs where a card can be laid out two ways, and
    // the component picks from each pair.
    const MenuStyle& s = _k.style();
    GameObject* o = _k.Node(_parent, "SeasonButtonTemplate");
    // Stretches with the height of its parent, less 40, and takes its width from the layout.
    // BuildSeasonSelect gives the same width to the screen, so the size of a card and the step
    // between cards come from one value.
    PlaceRect(*R(o), {0, 0}, {0, 1}, {0, 0}, {_layout.seasonButtonWidth, -40});
    auto* sb = o->AddComponent<UI_SeasonButton>();
    sb->animScale = _layout.animScale;
    o->AddComponent<ScrollShrinkItem>();
    // Copies get their tap handler when spawned (code listeners are not copied).
    o->AddComponent<lark::UIButton>()->pressedOffset = {0, 6};
    GameObject* card = _k.Card(o, "Card", s.card, 60);
    sb->cardImage = card->GetComponent<lark::UIImage>();
    // Titles: top for even seasons, bottom for odd ones; the play button takes the other end.
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the title at the top and index 1 the one at the bottom. The coming-soon texts
        // follow the same order and lie over the same ends of the card, in taller bands.
        MenuLocText* t =
            _k.LocLabel(card, i == 0 ? "TitleTop" : "TitleBottom", "Season", FontRole::Display, 96, s.ink);
        Put(t->gameObject(), i == 0 ? Band({0, 0.03f}, {1, 0.18f}, 20) : Band({0, 0.82f}, {1, 0.97f}, 20));
        sb->titleText.push_back(t);
        MenuLocText* soon = _k.LocLabel(card, i == 0 ? "ComingSoonTop" : "ComingSoonBottom", "ComingSoon",
                                        FontRole::Display, 90, s.ink);
        Put(soon->gameObject(), i == 0 ? Band({0, 0.05f}, {1, 0.3f}, 30) : Band({0, 0.7f}, {1, 0.95f}, 30));
        sb->comingSoonText.push_back(soon->gameObject());
    }
    // The play buttons are pushed in the opposite order of places, bottom first. An index
    // therefore pairs a title with the button at the other end: 0 is title top and play bottom, 1
    // is title bottom and play top. Swapping the order would put both on the same spot.
    for (int i = 0; i < 2; ++i) {
        GameObject* p = _k.Card(card, i == 0 ? "PlayBottom" : "PlayTop", s.primary, 50);
        Put(p, i == 0 ? Band({0.2f, 0.83f}, {0.8f, 0.96f}) : Band({0.2f, 0.04f}, {0.8f, 0.17f}));
        p->GetComponent<lark::UIImage>()->raycastTarget = false;
        MenuLocText* l = _k.LocLabel(p, "Caption", "Play", FontRole::Display, 60, s.buttonText);
        Put(l->gameObject(), Inset(20, 8, 20, 8));
        l->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
        sb->playButtons.push_back(p);
    }
    sb->upperAnimHolder = _k.Node(card, "UpperArt");
    // The holders overlap between 0.45 and 0.55 of the card's height, the lower one being made
    // later and so drawn in front.
    Put(sb->upperAnimHolder, Band({0, 0.2f}, {1, 0.55f}));
    sb->lowerAnimHolder = _k.Node(card, "LowerArt");
    Put(sb->lowerAnimHolder, Band({0, 0.45f}, {1, 0.8f}));
    // The card's own art: an open sketchbook with stars.
    GameObject* art = _k.Card(card, "Art", s.paperDark, 40);
    Put(art, Band({0.12f, 0.24f}, {0.88f, 0.76f}));
    art->GetComponent<lark::UIImage>()->raycastTarget = false;
    // The screen's component gets the whole drawn picture as one object, so it can be hidden in
    // one step together with the book and the stars.
    sb->cardArt = art;
    MenuIcon* book = _k.Icon(art, "Book", MenuIconKind::Book, s.secondary);
    Put(book->gameObject(), Band({0.28f, 0.15f}, {0.72f, 0.85f}));
    for (int i = 0; i < 3; ++i) {
        MenuIcon* st = _k.Icon(art, "Star" + std::to_string(i), MenuIconKind::Star, s.star);
        // Spreads the stars at 0.15, 0.5 and 0.85 of the width, the middle one a little higher, so
        // they form an arc over the book.
        Put(st->gameObject(), At({0.15f + i * 0.35f, i == 1 ? 0.12f : 0.22f}, {0, 0}, {90, 90}));
    }
    // Made after the art, so the padlock is drawn on top of it.
    MenuIcon* lock = _k.Icon(card, "Lock", MenuIconKind::Lock, s.lock);
    Put(lock->gameObject(), At({0.5f, 0.5f}, {0, 0}, {220, 220}));
    sb->lockIcon = lock->gameObject();
    // The pattern itself must not appear on the screen; copies have to be switched on by whoever
    // makes them.
    o->SetActive(false);
    return o;
}

// A horizontal snapping carousel filling `_parent`, with its holder.
ScrollSnap* Carousel(MenuKit& _k, GameObject* _parent, lark::RectTransform** _holder,
                     lark::HorizontalLayoutGroup** _layout) {
    // Sets up the view, the moving holder and the snapping between them, and returns the snap.
    // Both out parameters are written without a test and must not be null; the callers pass fields
    // of their screen directly.
    GameObject* view = _k.Node(_parent, "Carousel");
    auto* img = view->AddComponent<lark::UIImage>();
    // Invisible, but it gives the view a surface that a drag can start on, also in the gaps
    // between the items.
    img->color = {0, 0, 0, 0};
    auto* scroll = view->AddComponent<lark::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    // The scroll view itself sets no limit to the movement and cuts nothing off at its edges.
    // Where the row comes to rest is left to the ScrollSnap, and neighbouring items stay visible
    // beyond the view.
    scroll->movementType = lark::ScrollMovement::Unrestricted;
    scroll->clipContent = false;
    GameObject* holder = _k.Node(view, "Holder");
    // Anchored at the middle of the view with the pivot on its left edge, so at offset 0 the row
    // begins at the centre of the view and not at its border. Positions of items are counted from
    // there.
    PlaceRect(*R(holder), {0.5f, 0}, {0.5f, 1}, {0, 0}, {100, 0}, {0, 0.5f});
    scroll->content = R(holder);
    auto* layout = holder->AddComponent<lark::HorizontalLayoutGroup>();
    layout->spacing = 60;
    layout->SetEnabled(false);  // carries the spacing; the screens place the items
    auto* snap = view->AddComponent<ScrollSnap>();
    snap->buttonScroll = scroll;
    snap->buttonHolder = R(holder);
    *_holder = R(holder);
    *_layout = layout;
    return snap;
}

void BuildSeasonSelect(MenuKit& _k, GameObject* _root, const MenuLayout& _layout) {
    Panel* panel = NewPanel(_k, _root, PanelID::SeasonSelect, "SeasonSelect");
    GameObject* o = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(o, true, false, true);
    auto* screen = o->AddComponent<PNL_SeasonSelect>();
    screen->nextSeasonDelay = _layout.nextSeasonDelay;
    // The same value as the width of the template made below; if they differed, the positions
    // worked out from it would not fit the cards.
    screen->buttonWidth = _layout.seasonButtonWidth;
    Title(_k, o, "ChooseSeason");
    GameObject* body = Body(_k, o);
    // Passes the addresses of two fields, which Carousel fills in, and keeps the returned snap, so
    // the screen has the three parts it needs to move the row.
    screen->scroll = Carousel(_k, body, &screen->buttonHolder, &screen->gridLayout);
    screen->seasonButtonPrefab = SeasonButtonTemplate(_k, o, _layout);
    // Seasons shrink as they leave the middle of the carousel.
    auto* shrink = screen->scroll->gameObject()->AddComponent<ScrollShrink>();
    // Works with the ScrollShrinkItem on the card template: items near the edge of the view go
    // down to 0.82 of their size at the least.
    shrink->edgeShrinkProximity = 480;
    shrink->minScale = 0.82f;
    // The arrows are made after the carousel and so lie over it, which keeps them visible and
    // tappable above the cards.
    lark::UIButton* prev = ArrowButton(_k, body, "Prev", true);
    lark::UIButton* next = ArrowButton(_k, body, "Next", false);
    prev->AddListener([screen] { screen->BtnPrev(); });
    next->AddListener([screen] { screen->BtnNext(); });
    // Both callbacks answer 0 while there is no game, and CarouselArrows then switches off both
    // arrows. They read the static instance at each call and capture nothing.
    AddArrows(
        prev, next, [] { return Game::Inst ? Game::Inst->CurrentSeasonIndex() : 0; },
        [] { return Game::Inst ? static_cast<int>(Game::Inst->seasonDefinitions.size()) : 0; });
}

// --- sketchbooks ---

GameObject* SketchbookButtonTemplate(MenuKit& _k, GameObject* _parent, const MenuLayout& _layout) {
    // Makes the inactive pattern for a sketchbook button. The object names matter here: the
    // animation tracks at the end find their targets by the paths Scale/Lock, Scale/Cover/Range
    // and Scale/Cover/Earned, so a renamed or moved node loses its animation.
    const MenuStyle& s = _k.style();
    GameObject* o = _k.Node(_parent, "SketchbookButtonTemplate");
    PlaceRect(*R(o), {0, 0}, {0, 1}, {0, 0}, {_layout.sketchbookButtonWidth, -40});
    auto* sb = o->AddComponent<UI_SketchbookButton>();
    o->AddComponent<lark::UIButton>()->pressedOffset = {0, 6};
    // The visible parts hang under this inner node, so scaling it changes the look of the book
    // while the outer object keeps the size that the row is laid out with.
    GameObject* scale = _k.Node(o, "Scale");
    sb->scaleTransform = scale;
    GameObject* shadow = _k.Card(scale, "Shadow", s.paperDark, 44);
    // The shadow is inset at the left and top by the amounts by which the cover is inset at the
    // right and bottom. Both therefore have the same size, and the shadow peeks out by 34 to the
    // right and 36 below.
    Put(shadow, Inset(34, 36, 0, 0));
    shadow->GetComponent<lark::UIImage>()->outlineWidth = 0;
    sb->shadowImage = shadow->GetComponent<lark::UIImage>();
    GameObject* cover = _k.Card(scale, "Cover", s.card, 44);
    Put(cover, Inset(0, 0, 34, 36));
    sb->bgImage = cover->GetComponent<lark::UIImage>();
    // The cover's image serves as background and frame at once, so a change made through either
    // field shows on the same card.
    sb->frameImage = sb->bgImage;
    sb->bgImage->outlineWidth = s.outline * 1.5f;
    // The cover picture; its own art until the content has one.
    GameObject* pic = _k.Card(cover, "Picture", s.card, 30);
    Put(pic, Band({0.1f, 0.08f}, {0.9f, 0.62f}));
    sb->chapterImage = pic->GetComponent<lark::UIImage>();
    sb->chapterImage->raycastTarget = false;
    MenuIcon* book = _k.Icon(pic, "Art", MenuIconKind::Book, s.secondary);
    Put(book->gameObject(), Band({0.25f, 0.12f}, {0.75f, 0.88f}));
    // Kept apart from chapterImage so that the drawn book can be hidden when a real picture is put
    // in its place.
    sb->chapterArt = book->gameObject();
    GameObject* range = _k.Node(cover, "Range");
    Put(range, Band({0.08f, 0.64f}, {0.92f, 0.8f}));
    MenuLocText* lvl = _k.LocLabel(range, "Word", "Level", FontRole::Body, 46, s.ink);
    lvl->SetSubstitutes({""});
    Put(lvl->gameObject(), Band({0, 0}, {0.48f, 1}));
    lvl->Text()->hAlign = lark::HAlign::Right;
    lark::UIText* rangeText = _k.Label(range, "Numbers", "1-5", FontRole::Display, 64, s.ink);
    Put(rangeText->gameObject(), Band({0.52f, 0}, {1, 1}));
    rangeText->hAlign = lark::HAlign::Left;
    // The numbers are separate from the translated word, right of it and aligned to the left, so
    // the two meet in the middle whatever the length of the word.
    sb->levelTexts.push_back(rangeText);
    GameObject* earned = _k.Node(cover, "Earned");
    Put(earned, Band({0.2f, 0.8f}, {0.8f, 0.95f}));
    MenuIcon* star = _k.Icon(earned, "Star", MenuIconKind::Star, s.star);
    Put(star->gameObject(), At({0, 0.5f}, {0, 0}, {90, 90}));
    sb->starsEarnedText = _k.Label(earned, "Value", "0/15", FontRole::Display, 60, s.ink);
    Put(sb->starsEarnedText->gameObject(), Inset(100, 0, 0, 0));
    // Locked: a grey veil with the lock and the stars still needed.
    GameObject* lock = _k.Card(scale, "Lock", {0.35f, 0.35f, 0.38f, 0.72f}, 44);
    // The same insets as the cover, so the veil covers the cover exactly and leaves the shadow
    // free. It is made after the cover and thus drawn over it.
    Put(lock, Inset(0, 0, 34, 36));
    lock->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* padlock = _k.Icon(lock, "Padlock", MenuIconKind::Lock, s.lock);
    Put(padlock->gameObject(), At({0.5f, 0.36f}, {0, 0}, {240, 240}));
    GameObject* need = _k.Card(lock, "Needed", s.card, 40);
    Put(need, Band({0.12f, 0.62f}, {0.88f, 0.78f}));
    MenuIcon* needStar = _k.Icon(need, "Star", MenuIconKind::Star, s.star);
    Put(needStar->gameObject(), At({0, 0.5f}, {16, 0}, {80, 80}));
    sb->starsRequredText = _k.Label(need, "Value", "0/10", FontRole::Display, 58, s.ink);
    Put(sb->starsRequredText->gameObject(), Inset(110, 6, 16, 6));
    GameObject* still = _k.Card(lock, "StillNeeded", s.card, 30);
    Put(still, Band({0.06f, 0.81f}, {0.94f, 0.97f}));
    still->GetComponent<lark::UIImage>()->raycastTarget = false;
    sb->starsNeededLabel = _k.RichLabel(still, "Text", "StarsStillNeeded", FontRole::Body, 40, s.ink);
    Put(sb->starsNeededLabel->gameObject(), Inset(14, 6, 14, 6));
    // The slot after the last book of the last season.
    GameObject* soon = _k.Card(scale, "ComingSoon", s.comingSoon, 44);
    // Lies over the cover and the veil with the same outline, and as a later sibling hides them
    // both when it is shown.
    Put(soon, Inset(0, 0, 34, 36));
    MenuLocText* soonText = _k.LocLabel(soon, "Text", "ComingSoon", FontRole::Display, 80, s.ink);
    Put(soonText->gameObject(), Inset(30, 30, 30, 30));
    sb->comingSoonState = soon;
    auto* anim = o->AddComponent<lark::Animator>();
    // While locked the veil carries the stars still needed; the cover's own numbers hide under it.
    using P = lark::AnimProperty;
    // A state of length 0 sets a pose and does not move. The scale track looks needless but is
    // required: Unlock leaves the lock at 0.2 of its size, and without this track a button locked
    // again would show a tiny veil.
    anim->AddState(State(
        "Locked", 0, false,
        {Track(P::Active, {{0, 1}}, "Scale/Lock"), Track(P::Scale, {{0, 1}}, "Scale/Lock"),
         Track(P::Active, {{0, 0}}, "Scale/Cover/Range"), Track(P::Active, {{0, 0}}, "Scale/Cover/Earned")}));
    // The reverse pose. The lock is inactive in it, so its scale does not matter and has no track.
    anim->AddState(
        State("Unlocked", 0, false,
              {Track(P::Active, {{0, 0}}, "Scale/Lock"), Track(P::Active, {{0, 1}}, "Scale/Cover/Range"),
               Track(P::Active, {{0, 1}}, "Scale/Cover/Earned")}));
    // The lock swells to 1.12 in the first 0.3 seconds and shrinks to 0.2 by 0.8. The Active
    // tracks use Step so that they hold their value and switch only at 0.8: the lock stays visible
    // while it shrinks, and the cover's numbers appear as it goes. The last values equal those of
    // Unlocked, so moving on to that state causes no flicker.
    anim->AddState(
        State("Unlock", 0.8f, false,
              {Track(P::Active, {{0, 1}, {0.8f, 0}}, "Scale/Lock", lark::AnimEase::Step),
               Track(P::Scale, {{0, 1}, {0.3f, 1.12f}, {0.8f, 0.2f}}, "Scale/Lock"),
               Track(P::Active, {{0, 0}, {0.8f, 1}}, "Scale/Cover/Range", lark::AnimEase::Step),
               Track(P::Active, {{0, 0}, {0.8f, 1}}, "Scale/Cover/Earned", lark::AnimEase::Step)}));
    sb->anim = anim;
    o->SetActive(false);
    return o;
}

// Built like the season screen, with a carousel, a template and two arrows, plus a button below
// the books that unlocks one by watching a video.
void BuildSketchbookSelect(MenuKit& _k, GameObject* _root, const MenuLayout& _layout) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::SketchbookSelect, "SketchbookSelect");
    GameObject* o = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(o, true, false, true);
    auto* screen = o->AddComponent<PNL_SketchbookSelect>();
    screen->nextBookDelay = _layout.nextBookDelay;
    screen->unlockDelay = _layout.unlockDelay;
    screen->buttonWidth = _layout.sketchbookButtonWidth;
    Title(_k, o, "ChooseSketchbook");
    GameObject* body = Body(_k, o);
    GameObject* area = _k.Node(body, "Books");
    // The bottom insets keep room for the unlock button, which hangs on the lower edge of the
    // body. A higher button or a larger offset needs more room here.
    Adapt(area, Inset(0, 0, 0, 220), Inset(0, 0, 0, 190));
    screen->scroll = Carousel(_k, area, &screen->buttonHolder, &screen->gridLayout);
    screen->sketchbookButtonPrefab = SketchbookButtonTemplate(_k, o, _layout);
    lark::UIButton* prev = ArrowButton(_k, area, "Prev", true);
    lark::UIButton* next = ArrowButton(_k, area, "Next", false);
    prev->AddListener([screen] { screen->BtnPrev(); });
    next->AddListener([screen] { screen->BtnNext(); });
    // Counts the books of the current season, so the end of the row moves when the season changes,
    // and the arrows follow in the same frame.
    AddArrows(
        prev, next, [] { return Game::Inst ? Game::Inst->CurrentSketchbookIndex() : 0; },
        [] { return Game::Inst ? static_cast<int>(Game::Inst->CurrentSketchbookDefinitions().size()) : 0; });
    lark::UIButton* unlock = _k.AdvertButton(body, "UnlockNow", s.coin);
    Adapt(unlock->gameObject(), At({0.5f, 1}, {0, -30}, {760, s.buttonHeight}),
          At({0.5f, 1}, {0, -20}, {820, s.buttonHeight}));
    MenuIcon* video = _k.Icon(unlock->gameObject(), "Video", MenuIconKind::Play, s.card);
    Put(video->gameObject(), At({0, 0.5f}, {30, 0}, {90, 90}));
    MenuLocText* cap =
        _k.LocLabel(unlock->gameObject(), "Caption", "UnlockWithVideo", FontRole::Display, 50, s.buttonText);
    Put(cap->gameObject(), Inset(140, 12, 30, 12));
    cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    unlock->AddListener([screen] { screen->BtnManuallyUnlock(); });
    screen->unlockNowButton = unlock->gameObject();
    // Starts hidden. The screen keeps the object in unlockNowButton, so it can bring the button up
    // when there is a book to offer.
    unlock->gameObject()->SetActive(false);
}

// --- levels ---

GameObject* LevelButtonTemplate(MenuKit& _k, GameObject* _parent,
                                std::function<UI_LevelButton*(GameObject*)> _add = nullptr) {
    // Makes the inactive pattern for a level button. A caller can pass _add to attach its own kind
    // of UI_LevelButton; that function must add the component to the object it is given and return
    // it, since the result is used at once without a null test. Without _add a plain
    // UI_LevelButton is added.
    const MenuStyle& s = _k.style();
    lark::UIButton* button = _k.Button(_parent, "LevelButtonTemplate", s.card);
    GameObject* o = button->gameObject();
    PlaceRect(*R(o), {0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0});
    UI_LevelButton* lb = _add ? _add(o) : o->AddComponent<UI_LevelButton>();
    GameObject* frame = _k.Card(o, "PictureFrame", s.paperDark, 22);
    Put(frame, Band({0.06f, 0.06f}, {0.94f, 0.7f}));
    frame->GetComponent<lark::UIImage>()->raycastTarget = false;
    GameObject* pic = _k.Node(frame, "Picture");
    Put(pic, Inset(8, 8, 8, 8));
    lb->screenshotImage = pic->AddComponent<lark::UIImage>();
    lb->screenshotImage->raycastTarget = false;
    // The screenshot fills its frame even if its proportions differ, while the character's face
    // below keeps its own.
    lb->screenshotImage->preserveAspect = false;
    GameObject* face = _k.Node(frame, "Character");
    Put(face, At({1, 1}, {-12, -12}, {90, 90}));
    lb->characterImage = face->AddComponent<lark::UIImage>();
    lb->characterImage->raycastTarget = false;
    lb->characterImage->preserveAspect = true;
    GameObject* stars = _k.Node(o, "Stars");
    Put(stars, Band({0.08f, 0.72f}, {0.92f, 0.96f}));
    lb->starFills = _k.StarRow(stars, 3, 4);
    // The stars belong to the unlocked state and the cover to the locked one. The component gets
    // them as two lists, so further parts can join a state by being pushed to the matching list.
    lb->unlockedStateObjects.push_back(stars);
    lb->lockedStateObjects.push_back(_k.LockedCover(o, 0.6f, {0.3f, 0.25f}, {0.7f, 0.75f}));
    // Made last: drawn over the picture and the lock.
    lb->buttonText = _k.NumberBadge(o, 120, 6, 64);
    o->SetActive(false);
    return o;
}

void BuildLevelSelect(MenuKit& _k, GameObject* _root) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::LevelSelect, "LevelSelect");
    GameObject* o = panel->gameObject();
    panel->addToNavigationHistory = true;
    panel->otherPanelsToShow = {PanelID::Currency};
    Nav(o, true, true, true);
    auto* screen = o->AddComponent<PNL_LevelSelect>();
    // This screen keeps its title, unlike the season and sketchbook screens, because the text
    // carries the number of the open sketchbook and has to be filled in again for each one.
    screen->titleText = Title(_k, o, "SketchbookNumber");
    GameObject* body = Body(_k, o);
    GameObject* grid = _k.Node(body, "Grid");
    // The bottom insets leave room for the controls under the grid. In portrait the unlock button
    // takes 20 to 150 from the lower edge and the star total 170 to 280, so 310 clears both; in
    // landscape they stand side by side, the higher reaching 140, and 150 is enough. The wide side
    // insets in landscape make way for the arrows.
    Adapt(grid, Inset(40, 0, 40, 310), Inset(200, 0, 200, 150));
    auto* layout = grid->AddComponent<lark::GridLayoutGroup>();
    layout->cellSpacing = {36, 36};
    layout->childAlignment = {0.5f, 0.5f};
    screen->levelButtonHolder = grid;
    screen->levelButtonPrefab = LevelButtonTemplate(_k, o);
    lark::UIButton* left = ArrowButton(_k, body, "PageDown", true);
    lark::UIButton* right = ArrowButton(_k, body, "PageUp", false);
    // Replaces the placement that ArrowButton gave. In portrait the arrows move down to the
    // corners beside the unlock button, in landscape they stay at the sides of the grid.
    Adapt(left->gameObject(), At({0, 1}, {40, -20}, {s.smallButton, s.smallButton}),
          At({0, 0.45f}, {30, 0}, {s.smallButton, s.smallButton}));
    Adapt(right->gameObject(), At({1, 1}, {-40, -20}, {s.smallButton, s.smallButton}),
          At({1, 0.45f}, {-30, 0}, {s.smallButton, s.smallButton}));
    left->AddListener([screen] { screen->PageDown(); });
    right->AddListener([screen] { screen->PageUp(); });
    // Both arrows get the same tick. It is a second listener on the button, added after the one
    // that turns the page.
    for (lark::UIButton* arrow : {left, right}) {
        auto* tick = arrow->gameObject()->AddComponent<QuenbyAudioUITrigger>();
        tick->type = QuenbyAudioUITrigger::UIAudioTriggerTypes::Tick;
        arrow->AddListener([tick] { tick->PlayAudio(); });
    }
    screen->leftButton = left->gameObject();
    screen->rightButton = right->gameObject();
    GameObject* total = _k.Card(body, "TotalStars", s.card, 50);
    Adapt(total, At({0.5f, 1}, {0, -170}, {300, 110}), At({0, 1}, {40, -20}, {300, 110}));
    total->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuIcon* star = _k.Icon(total, "Star", MenuIconKind::Star, s.star);
    Put(star->gameObject(), At({0, 0.5f}, {14, 0}, {82, 82}));
    screen->totalStarsText = _k.Label(total, "Value", "0/0", FontRole::Display, 56, s.ink);
    Put(screen->totalStarsText->gameObject(), Inset(104, 10, 18, 10));
    lark::UIButton* unlock = _k.AdvertButton(body, "Unlock", s.coin);
    Adapt(unlock->gameObject(), At({0.5f, 1}, {0, -20}, {720, 130}), At({0.5f, 1}, {0, -20}, {800, 120}));
    MenuIcon* video = _k.Icon(unlock->gameObject(), "Video", MenuIconKind::Play, s.card);
    Put(video->gameObject(), At({0, 0.5f}, {26, 0}, {80, 80}));
    MenuLocText* cap =
        _k.LocLabel(unlock->gameObject(), "Caption", "UnlockWithVideo", FontRole::Display, 46, s.buttonText);
    Put(cap->gameObject(), Inset(130, 10, 26, 10));
    cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    unlock->AddListener([screen] { screen->BtnManuallyUnlock(); });
    screen->unlockButton = unlock->gameObject();
}

// --- settings ---

lark::UIButton* SettingsRow(MenuKit& _k, GameObject* _column, const std::string& _name,
                            const std::string& _key, MenuIconKind _icon, Color _fill,
                            MenuIcon** _iconOut = nullptr, bool _light = false) {
    // Makes a settings button with an icon at the left and a caption beside it, and attaches its
    // click sound. Callers add the real action as a further listener, so the sound is registered
    // before it. With _light the icon and text take dark colours and the outline is left out, to
    // suit a pale fill. _iconOut may be null.
    const MenuStyle& s = _k.style();
    lark::UIButton* b = _k.Button(_column, _name, _fill);
    // Only the height counts in a column: the vertical group set up in BuildSettings controls the
    // width of its children, so 100 is replaced. BuildVolumeRow gives its button a new rectangle
    // altogether.
    PlaceRect(*R(b->gameObject()), {0, 0}, {0, 0}, {0, 0}, {100, s.buttonHeight}, {0, 0});
    MenuIcon* icon = _k.Icon(b->gameObject(), "Icon", _icon, _light ? s.secondary : s.card);
    Put(icon->gameObject(), At({0, 0.5f}, {26, 0}, {100, 100}));
    MenuLocText* cap =
        _k.LocLabel(b->gameObject(), "Caption", _key, FontRole::Display, 52, _light ? s.ink : s.buttonText);
    Put(cap->gameObject(), Inset(150, 12, 26, 12));
    cap->Text()->hAlign = lark::HAlign::Left;
    if (!_light) cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    if (_iconOut) *_iconOut = icon;
    auto* sound = b->gameObject()->AddComponent<QuenbyAudioUITrigger>();
    b->AddListener([sound] { sound->PlayAudio(); });
    return b;
}

// Adds a second, crossed icon as a child of the first and stretches it over it. Kind and colour
// are copied at this moment, so the icon has to have its final look already. Only the list for the
// enabled state is filled: while muted the crossed icon covers the plain one, and otherwise just
// the plain one is seen.
void MuteSwitch(GameObject* _row, MenuIcon* _icon, EnableSwitchDataField _id) {
    // The crossed icon while muted.
    auto* sw = _row->AddComponent<EnableSwitch>();
    sw->type = _id;
    GameObject* cross = _icon->gameObject()->scene()->CreateObject("Muted", _icon->gameObject());
    cross->AddComponent<lark::RectTransform>()->Stretch();
    auto* c = cross->AddComponent<MenuIcon>();
    c->kind = _icon->kind;
    c->color = _icon->color;
    c->crossed = true;
    sw->enabledStateObjects.push_back(cross);
}

// A sound's row: its mute button (the icon crossed while muted) and, beside it, the player's
// level of that sound.
struct VolumeRow {
    // Both point at components inside the row and are handed out for wiring; the row's objects
    // belong to the scene.
    lark::UIButton* mute;
    lark::UISlider* level;
};

VolumeRow BuildVolumeRow(MenuKit& _k, GameObject* _column, const std::string& _name, MenuIconKind _icon,
                         EnableSwitchDataField _muteId) {
    // Splits a row in two halves, the mute button left and the slider right. _name does double
    // duty as the object name and as the key of the caption: "Sound" gives the objects SoundRow,
    // Sound and SoundVolume and the caption with the key Sound.
    const MenuStyle& s = _k.style();
    GameObject* row = _k.Node(_column, _name + "Row");
    PlaceRect(*R(row), {0, 0}, {0, 0}, {0, 0}, {100, s.buttonHeight}, {0, 0});
    MenuIcon* icon = nullptr;
    lark::UIButton* mute = SettingsRow(_k, row, _name, _name, _icon, s.secondary, &icon);
    Put(mute->gameObject(), Band({0, 0}, {0.5f, 1}));
    MuteSwitch(mute->gameObject(), icon, _muteId);

    GameObject* track = _k.Card(row, _name + "Volume", s.card, s.buttonHeight * 0.25f);
    // The anchors span the right half. With the pivot at the left, the start moves 12 to the right
    // and the width shrinks by 12, so the track keeps a gap to the button and still ends at the
    // row's edge.
    Put(track, {{0.5f, 0.5f}, {1, 0.5f}, {12, 0}, {-12, s.buttonHeight * 0.5f}, {0, 0.5f}});
    auto* slider = track->AddComponent<lark::UISlider>();
    GameObject* fill = _k.Card(track, "Fill", s.secondary, s.buttonHeight * 0.25f);
    slider->fillRect = R(fill);
    fill->GetComponent<lark::UIImage>()->raycastTarget = false;
    // The handle's centre travels a handle's half less at each end, so it stays on the track.
    GameObject* handleArea = _k.Node(track, "HandleArea");
    // The inset of 0.4 is half of the handle's width of 0.8 button heights. For a height of 100
    // the handle is 80 wide and its centre stays 40 away from each end. Change the two factors
    // together.
    Put(handleArea, Inset(s.buttonHeight * 0.4f, 0, s.buttonHeight * 0.4f, 0));
    GameObject* handle = _k.Card(handleArea, "Handle", s.paper, s.buttonHeight * 0.4f);
    Put(handle, At({0.5f, 0.5f}, {0, 0}, {s.buttonHeight * 0.8f, s.buttonHeight * 0.8f}));
    handle->GetComponent<lark::UIImage>()->raycastTarget = false;
    slider->handleRect = R(handleArea);
    // Sets the slider to full without telling listeners, so building the row cannot trigger a
    // change of volume.
    slider->SetValueWithoutNotify(1);
    return {mute, slider};
}

void BuildSettings(MenuKit& _k, GameObject* _root, const MenuLayout& _layout) {
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::Settings, "Settings");
    GameObject* o = panel->gameObject();
    auto* screen = o->AddComponent<PNL_Settings>();
    // Over the hub: its idle animations pause and its entries rest until the settings close.
    o->AddComponent<GameSelectAnimToggler>();
    // Runs when the settings have faded out, not when the close button is tapped, so the check
    // happens once the screen beneath is visible again.
    panel->onTransitionOff.AddListener([screen] { screen->CheckSeasonSelect(); });
    auto* dim = o->AddComponent<lark::UIImage>();
    // Darkens what lies behind with the ink colour at 55 percent, and covers the full panel around
    // the card.
    dim->color = {s.ink.r, s.ink.g, s.ink.b, 0.55f};
    GameObject* card = _k.Card(o, "Card", s.paper, 60);
    Adapt(card, At({0.5f, 0.5f}, {0, 40}, {940, 1760}), At({0.5f, 0.5f}, {0, 20}, {1640, 1200}));
    MenuLocText* title = _k.LocLabel(card, "Title", "Settings", FontRole::Display, s.titleSize, s.ink);
    Put(title->gameObject(), {{0, 0}, {1, 0}, {0, 40}, {-380, 120}, {0.5f, 0}});  // clear of the close button
    lark::UIButton* close = _k.IconButton(card, "Close", MenuIconKind::Close, s.badge);
    Put(close->gameObject(), At({1, 0}, {-30, 30}, {s.smallButton, s.smallButton}));
    close->AddListener([screen] { screen->BtnClose(); });

    GameObject* colA = _k.Node(card, "Audio");
    GameObject* colB = _k.Node(card, "Links");
    // In portrait the columns lie one above the other, divided at about 0.45 of the card's height;
    // in landscape they stand side by side from 0.15 downward, with the title above both.
    Adapt(colA, Band({0.05f, 0.115f}, {0.95f, 0.445f}), Band({0.04f, 0.15f}, {0.49f, 0.96f}));
    Adapt(colB, Band({0.05f, 0.45f}, {0.95f, 0.97f}), Band({0.51f, 0.15f}, {0.96f, 0.96f}));
    for (GameObject* col : {colA, colB}) {
        auto* v = col->AddComponent<lark::VerticalLayoutGroup>();
        v->spacing = 20;
        // Rows take the width of their column, which is why they are made with a placeholder width
        // of 100.
        v->controlChildWidth = true;
        v->childAlignment = {0.5f, 0};
    }
    VolumeRow sound =
        BuildVolumeRow(_k, colA, "Sound", MenuIconKind::Sound, EnableSwitchDataField::MuteSoundButton);
    // Mute and level stay separate: the button toggles the mute and the slider passes its value,
    // each to its own method, so muting does not have to move the slider.
    sound.mute->AddListener([screen] { screen->BtnToggleSoundMute(); });
    sound.level->AddListener([screen](float _v) { screen->SliderSoundVolume(_v); });
    // The screen keeps the slider so that it can set it to the stored level.
    screen->soundSlider = sound.level;
    VolumeRow music =
        BuildVolumeRow(_k, colA, "Music", MenuIconKind::Music, EnableSwitchDataField::MuteMusicButton);
    music.mute->AddListener([screen] { screen->BtnToggleMusicMute(); });
    music.level->AddListener([screen](float _v) { screen->SliderMusicVolume(_v); });
    screen->musicSlider = music.level;

    // Language: the current one between two arrows.
    GameObject* lang = _k.Card(colA, "Language", s.card);
    // Higher than the other rows by 40, since it holds two lines, the caption and the name of the
    // language.
    PlaceRect(*R(lang), {0, 0}, {0, 0}, {0, 0}, {100, s.buttonHeight + 40}, {0, 0});
    lang->GetComponent<lark::UIImage>()->raycastTarget = false;
    MenuLocText* langTitle = _k.LocLabel(lang, "Caption", "Language", FontRole::Body, 38, s.ink);
    // Both texts keep clear of the arrows at the card's ends.
    const float arrows = 2 * (16 + s.smallButton + 16);
    Put(langTitle->gameObject(), {{0, 0.04f}, {1, 0.36f}, {0, 0}, {-arrows, 0}, {0.5f, 0.5f}});
    screen->languageName = _k.LocLabel(lang, "Name", "Current_Language_Name", FontRole::Display, 58, s.ink);
    Put(screen->languageName->gameObject(), {{0, 0.34f}, {1, 0.96f}, {0, 0}, {-arrows, 0}, {0.5f, 0.5f}});
    lark::UIButton* prev = _k.IconButton(lang, "PrevLanguage", MenuIconKind::ArrowLeft, s.secondary);
    Put(prev->gameObject(), At({0, 0.5f}, {16, 0}, {s.smallButton, s.smallButton}));
    prev->AddListener([screen] { screen->BtnPrevLanguage(); });
    lark::UIButton* next = _k.IconButton(lang, "NextLanguage", MenuIconKind::ArrowRight, s.secondary);
    Put(next->gameObject(), At({1, 0.5f}, {-16, 0}, {s.smallButton, s.smallButton}));
    next->AddListener([screen] { screen->BtnNextLanguage(); });

    // Each language's page, from the table; the designer's address when a row is empty.
    auto link = [](lark::UIButton* _row, const char* _key, const std::string& _fallback) {
        // Adds an opener with the key of the page and a fallback address and returns it, so the
        // screen can keep it. The tap is wired separately to a method of the screen.
        auto* l = _row->gameObject()->AddComponent<LocalisedURLOpener>();
        l->key = _key;
        l->fallbackUrlToOpen = _fallback;
        return l;
    };
    lark::UIButton* privacy = SettingsRow(_k, colB, "PrivacyPolicy", "Privacy_Policy", MenuIconKind::Globe,
                                          s.neutral, nullptr, true);
    screen->privacyPolicyLink = link(privacy, "PrivacyPolicyURL", _layout.privacyUrl);
    privacy->AddListener([screen] { screen->BtnPrivacyPolicy(); });
    lark::UIButton* terms = SettingsRow(_k, colB, "TermsOfService", "Terms_Of_Service", MenuIconKind::Book,
                                        s.neutral, nullptr, true);
    screen->termsOfServiceLink = link(terms, "TermsOfServiceURL", _layout.termsUrl);
    terms->AddListener([screen] { screen->BtnTermsOfService(); });
    // Credits, the notification opt-in and the feedback question: each a popup of the popups
    // screen, raised by the row's notifier.
    auto popupRow = [&](const char* _name, const char* _key, MenuIconKind _icon, PopupIDs _popup) {
        // The notifier is created with the row and captured by value in the listener, which lives
        // on after this function has returned; the references held by the outer lambda are used
        // only during the build.
        lark::UIButton* b = SettingsRow(_k, colB, _name, _key, _icon, s.neutral, nullptr, true);
        auto* notifier = b->gameObject()->AddComponent<PopupWindowNotifier>();
        notifier->popupID = _popup;
        b->AddListener([notifier] { notifier->ShowPopup(); });
    };
    popupRow("Credits", "Credits", MenuIconKind::Star, PopupIDs::Credits);
    popupRow("Notifications", "Notifications", MenuIconKind::Calendar, PopupIDs::Notifications);
    popupRow("Feedback", "SendFeedback", MenuIconKind::Pencil, PopupIDs::Feedback);
    lark::UIText* version =
        _k.Label(card, "Version", std::string("v") + LARKMOOR_VERSION, FontRole::Body, 30, s.ink);
    // Sits at the lower edge of the card, across its width less 100, with its own bottom edge 12
    // above that of the card.
    Put(version->gameObject(), {{0, 1}, {1, 1}, {0, -12}, {-100, 44}, {0.5f, 1}});
}

// --- bars ---

void BuildCurrency(MenuKit& _k, GameObject* _root) {
    // Makes three pills for coins, hints and stars in a centred row and connects them to the
    // displays that fill in the numbers. The texts come back from Pill, and the icons are looked
    // up in it by name.
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::Currency, "Currency");
    GameObject* o = panel->gameObject();
    auto* bar = o->AddComponent<PNL_Currency>();
    GameObject* row = _k.Node(o, "Row");
    // The widths fit the pills: 230 + 190 + 240 plus two gaps of 20 make 700, the portrait width
    // exactly. The height keeps clear of the screen titles: in portrait the row ends at 215 + 120
    // = 335 and a title begins at 400, in landscape it ends at 160 and the title begins at 180.
    Adapt(row, At({0.5f, 0}, {0, 215}, {700, 120}), At({0.5f, 0}, {0, 40}, {740, 120}));
    auto* h = row->AddComponent<lark::HorizontalLayoutGroup>();
    h->spacing = 20;
    h->childAlignment = {0.5f, 0.5f};
    lark::UIText* coins = nullptr;
    lark::UIText* hints = nullptr;
    lark::UIText* stars = nullptr;
    GameObject* coinPill = Pill(_k, row, "Coins", MenuIconKind::Coin, s.coin, 230, &coins);
    GameObject* hintPill = Pill(_k, row, "Hints", MenuIconKind::Hint, s.hint, 190, &hints);
    GameObject* starPill = Pill(_k, row, "Stars", MenuIconKind::Star, s.star, 240, &stars);
    // The displays find their texts (and register) when first shown.
    coins->gameObject()->AddComponent<IntField>()->type = IntFieldDataField::TotalCoins;
    hints->gameObject()->AddComponent<IntField>()->type = IntFieldDataField::HintsAvailable;
    stars->gameObject()->AddComponent<TextFieldNoLoc>()->type = TextFieldDataField::TotalStars;
    // "Icon" is the name that Pill gives its icon. Renaming it there would make this lookup, and
    // the one for the hints, come back empty.
    bar->coinIcon = coinPill->FindDescendant("Icon");
    bar->hintIcon = hintPill->FindDescendant("Icon");
    bar->starDisplay = starPill;
    bar->hintDisplay = hintPill;
    // Made after the row, so whatever is placed in it is drawn over the pills.
    bar->flyoutContainer = _k.Node(o, "Flyouts");
}

void BuildNav(MenuKit& _k, GameObject* _root) {
    // Builds the three buttons once for all screens. Which of them a screen has is not decided
    // here but by the flags in its NavMenuPanel; the bar keeps the three objects to act on those
    // flags.
    const MenuStyle& s = _k.style();
    Panel* panel = NewPanel(_k, _root, PanelID::Nav, "Nav");
    GameObject* o = panel->gameObject();
    auto* nav = o->AddComponent<PNL_Nav>();
    const Vec2 size{s.smallButton, s.smallButton};
    lark::UIButton* back = _k.IconButton(o, "Back", MenuIconKind::ArrowLeft, s.secondary);
    Put(back->gameObject(), At({0, 0}, {40, 40}, size));
    back->AddListener([nav] { nav->BtnBack(); });
    auto* backSound = back->gameObject()->AddComponent<AudioUITrigger>();
    // A second listener on the same button, registered after the one that goes back.
    back->AddListener([backSound] { backSound->UI_Out(); });
    lark::UIButton* home = _k.IconButton(o, "Home", MenuIconKind::Home, s.secondary);
    // Stands right of the back button: its margin of 40, the button's width and a gap of 24. The
    // place is fixed, so on a screen without a back button the home button does not move up.
    Put(home->gameObject(), At({0, 0}, {40 + s.smallButton + 24, 40}, size));
    home->AddListener([nav] { nav->BtnHome(); });
    lark::UIButton* settings = _k.IconButton(o, "Settings", MenuIconKind::Gear, s.neutral);
    Put(settings->gameObject(), At({1, 0}, {-40, 40}, size));
    // Recolours the gear after the fact, because the kit chooses an icon button's icon colour
    // itself. The child is found by the name "Icon".
    if (auto* gear = settings->gameObject()->FindDescendant("Icon")->GetComponent<MenuIcon>())
        gear->color = s.lock;
    settings->AddListener([nav] { nav->BtnSettings(); });
    nav->backButton = back->gameObject();
    nav->homeButton = home->gameObject();
    nav->settingsButton = settings->gameObject();
}

}  // namespace

namespace menu_parts {

// The builders above sit in an unnamed namespace and cannot be called from other source files, so
// these functions pass calls on. The Larkmoor:: in front is needed: a bare NewPanel would find
// this very function first and call itself without end. The same holds for the ones that follow.
Panel* NewPanel(MenuKit& _k, GameObject* _root, PanelID _id, const std::string& _name) {
    return Larkmoor::NewPanel(_k, _root, _id, _name);
}
void Nav(GameObject* _panel, bool _back, bool _home, bool _settings) {
    Larkmoor::Nav(_panel, _back, _home, _settings);
}
MenuLocText* Title(MenuKit& _k, GameObject* _parent, const std::string& _key) {
    return Larkmoor::Title(_k, _parent, _key);
}
GameObject* Body(MenuKit& _k, GameObject* _parent) {
    return Larkmoor::Body(_k, _parent);
}
ScrollSnap* Carousel(MenuKit& _k, GameObject* _parent, lark::RectTransform** _holder,
                     lark::HorizontalLayoutGroup** _layout) {
    return Larkmoor::Carousel(_k, _parent, _holder, _layout);
}
lark::UIButton* ArrowButton(MenuKit& _k, GameObject* _parent, const std::string& _name, bool _left) {
    return Larkmoor::ArrowButton(_k, _parent, _name, _left);
}
void AddArrows(lark::UIButton* _prev, lark::UIButton* _next, std::function<int()> _index,
               std::function<int()> _count) {
    // Moves the callbacks on, since they were taken by value and are not needed here afterwards.
    Larkmoor::AddArrows(_prev, _next, std::move(_index), std::move(_count));
}
GameObject* LevelButtonTemplate(MenuKit& _k, GameObject* _parent,
                                std::function<UI_LevelButton*(GameObject*)> _add) {
    // An empty _add is passed on as it is and leads to the plain UI_LevelButton.
    return Larkmoor::LevelButtonTemplate(_k, _parent, std::move(_add));
}

}  // namespace menu_parts

// Builds the complete menu under _parent and returns its root, which is still inactive; the caller
// switches it on when the menu should come up.
lark::GameObject* BuildMenuCanvas(lark::Scene& _scene, lark::GameObject* _parent, const MenuStyle& _style,
                                  const MenuLayout& _layout) {
    // This and the next two steps come before any widget is built, so the shared panel preset, the
    // current style and the icon painter are in place for the builders.
    RegisterPanelPreset();
    MenuStyle::Current() = _style;
    InstallMenuIconPainter(_style);
    GameObject* root = _scene.CreateObject("MenuCanvas", _parent);
    // Kept inactive while the tree grows. MenuEntry::OnEnable, for one, asks for panels that exist
    // only after the later builders and the manager have been added, so it should not be judging a
    // half-built menu.
    root->SetActive(false);
    auto* canvas = root->AddComponent<lark::Canvas>();
    canvas->referenceResolution = {1080, 1920};
    // Every screen is laid out for the portrait phone; wider or taller windows get the spare
    // room at the sides or the ends, never lose a control off the edge.
    canvas->screenMatch = lark::Canvas::ScreenMatch::Expand;
    root->AddComponent<lark::RectTransform>()->Stretch();
    // Lives only for this call. The listeners made by the builders capture components and never
    // the kit, so nothing refers to it afterwards.
    MenuKit kit(_scene, _style);
    // The first child of the root, hence behind all the screens. It takes no part in hit testing,
    // as it is only background.
    GameObject* paper = kit.Node(root, "Paper");
    auto* img = paper->AddComponent<lark::UIImage>();
    img->color = _style.paper;
    img->raycastTarget = false;
    // The order is the drawing order. The two bars come after the screens and so lie over them,
    // and the settings come last so that their dark veil also covers the bars. A new full screen
    // belongs before BuildNav.
    BuildMainMenu(kit, root, _layout);
    BuildGameSelect(kit, root, _layout);
    BuildSeasonSelect(kit, root, _layout);
    BuildSketchbookSelect(kit, root, _layout);
    BuildLevelSelect(kit, root);
    BuildNav(kit, root);
    BuildCurrency(kit, root);
    BuildSettings(kit, root, _layout);
    root->AddComponent<MenuGlue>();
    auto* manager = root->AddComponent<PanelManager>();
    // Opens on the title screen. The hub is given as the panel to fall back to when there is no
    // other one to return to.
    manager->initialPanels = {PanelID::MainMenu};
    manager->FallbackReturnToPanel = PanelID::GameSelect;
    return root;
}

}  // namespace Larkmoor
