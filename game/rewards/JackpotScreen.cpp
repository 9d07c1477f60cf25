// The jackpot screen as the player meets it: a paper card with the round's coins, the prize
// wheel under its pointer, a cheering star beside it, and the spin, re-spin and collect buttons.

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/core/CoreContext.h"
#include "game/core/RemoteSync.h"
#include "game/rewards/PNL_EOR.h"
#include "game/rewards/PNL_Jackpot.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"

namespace Larkmoor {

using lark::Color;
using lark::GameObject;
using lark::Vec2;
using namespace menu_placement;

namespace {

// The wheel's slices clockwise from the top, as factors; slice k sits under the pointer when
// the wheel is turned k slices. The lowest factor is the first segment (a re-spin skips it).
constexpr float kSlices[] = {1.5f, 2, 3, 5, 1.5f, 2, 3, 10};
constexpr int kSliceCount = static_cast<int>(std::size(kSlices));
// One prize and its weight; the five weights add up to 100. A factor that appears on two slices is
// still one segment, so x1.5 has its 35 once, not once per slice.
struct Segment {
    float multiplier;
    float probability;
};
constexpr Segment kSegments[] = {{1.5f, 35}, {2, 30}, {3, 20}, {5, 10}, {10, 5}};

// The prize wheel: coloured slices with their factors, turned by its object's rotation, and a
// fixed pointer at the top.
class JackpotWheel : public lark::Graphic {
    LARK_COMPONENT(JackpotWheel)
public:
    JackpotWheel() { raycastTarget = false; }
    // The slice count sets the angle of each slice; an empty list draws nothing at all, and the
    // early return in Draw also keeps the division by the count off zero.
    std::vector<float> slices;
    std::vector<Color> colours;
    Color ink{0.165f, 0.133f, 0.188f, 1};

    void Draw(const lark::UIDrawContext& _ctx) override {
        if (!_ctx.renderer || slices.empty()) return;
        lark::Renderer& g = *_ctx.renderer;
        const lark::Rect& r = _ctx.screenRect;
        const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
        const float radius = std::min(r.width, r.height) * 0.46f;
        // Turns layout units into screen units by the smaller scale, so strokes, text and pointer
        // keep their proportions when the two axes differ.
        const float px = std::min(_ctx.scale.x, _ctx.scale.y);
        const float turn = transform().localRotation();
        const float step = 360.0f / static_cast<float>(slices.size());
        auto fade = [&](Color _c) { return Color{_c.r, _c.g, _c.b, _c.a * _ctx.alpha}; };
        // Clockwise degrees from the top, on screen (y down).
        auto at = [&](float _deg, float _dist) {
            const float a = _deg * 3.14159265f / 180.0f;
            return Vec2{c.x + std::sin(a) * _dist, c.y - std::cos(a) * _dist};
        };
        g.FillCircle(c, radius + 10 * px, fade(ink));
        for (size_t k = 0; k < slices.size(); ++k) {
            // With 45-degree slices, turning the wheel by 90 brings slice 2 to 2 * 45 - 90 = 0,
            // right under the pointer. WheelSegments works out its landing angles by the same
            // rule, so the two must change together.
            const float mid = static_cast<float>(k) * step - turn;
            // The centre and nine rim points make eight chords, 5.625 degrees each for a 45-degree
            // slice. The fan is convex only while a slice spans at most 180 degrees, so the wheel
            // needs two slices or more.
            Vec2 fan[10];
            fan[0] = c;
            for (int i = 0; i < 9; ++i)
                fan[i + 1] = at(mid - step / 2 + step * static_cast<float>(i) / 8, radius);
            // Colours repeat when there are fewer of them than slices. With eight slices and six
            // colours, slices 6 and 7 take colours 0 and 1, so slice 7 does not share an entry
            // with its neighbour, slice 0.
            g.FillConvexPolygon(fan, fade(colours.empty() ? Color{1, 1, 1, 1} : colours[k % colours.size()]));
            g.DrawLine(c, at(mid - step / 2, radius), 5 * px, fade(ink));
        }
        // The factors get a pass of their own, after all the fills, so no slice is painted over a
        // neighbour's text. Their centres travel with the wheel, but the text boxes themselves are
        // not rotated.
        for (size_t k = 0; k < slices.size(); ++k) {
            const float mid = static_cast<float>(k) * step - turn;
            const Vec2 p = at(mid, radius * 0.68f);
            if (!_ctx.fonts) break;
            lark::TextStyle t;
            t.role = lark::FontRole::Display;
            t.size = 64 * px;
            t.wrap = false;
            t.color = fade({1, 1, 1, 1});
            t.outlineWidth = 4 * px;
            t.outlineColor = fade(ink);
            const float w = 190 * px, h = 90 * px;
            // A stream drops trailing zeros: the labels read x1.5 and x2, where std::to_string
            // would give 1.500000 and 2.000000.
            std::ostringstream s;
            s << "x" << slices[k];
            g.DrawText(*_ctx.fonts, s.str(), t, {p.x - w / 2, p.y - h / 2, w, h});
        }
        g.DrawCircle(c, radius, 8 * px, fade(ink));
        g.FillCircle(c, radius * 0.14f, fade({0.949f, 0.690f, 0.180f, 1}));
        g.DrawCircle(c, radius * 0.14f, 6 * px, fade(ink));
        // The pointer stands still over the top of the wheel.
        const Vec2 tip = at(0, radius * 0.84f);
        // The base sits 40 units above the rim and the tip reaches in to 84% of the radius. The
        // tip comes from angle 0 without the wheel's turn, which is what keeps it still.
        const Vec2 pointer[] = {
            {tip.x - 44 * px, c.y - radius - 40 * px}, {tip.x + 44 * px, c.y - radius - 40 * px}, tip};
        g.FillConvexPolygon(pointer, fade({0.910f, 0.341f, 0.290f, 1}));
        for (int i = 0; i < 3; ++i) g.DrawLine(pointer[i], pointer[(i + 1) % 3], 6 * px, fade(ink));
    }
};

// Gives each prize the angles at which the wheel may stop for it, three per matching slice. Slices
// are 45 degrees, so the offsets are 13.5 either side of the middle, leaving 9 degrees to the
// edge. For x1.5, on slices 0 and 4, that gives -13.5, 0, 13.5, 166.5, 180 and 193.5.
std::vector<MultiplierSpec> WheelSegments() {
    std::vector<MultiplierSpec> specs;
    const float step = 360.0f / kSliceCount;
    for (const Segment& s : kSegments) {
        // Comparing factors with == works because both tables hold the same exactly representable
        // literals. A segment whose factor is missing from kSlices would end up with no landing
        // angle.
        MultiplierSpec m;
        m.multiplier = s.multiplier;
        m.probability = s.probability;
        // Anywhere well inside one of its slices, so the landing never looks borderline.
        for (int k = 0; k < kSliceCount; ++k)
            if (kSlices[k] == s.multiplier)
                for (float off : {-0.3f, 0.0f, 0.3f}) m.wheelRotations.push_back((k + off) * step);
        specs.push_back(std::move(m));
    }
    return specs;
}

// The wheel's clip: at rest, and the spin whose keys are set when it starts.
void AddWheelStates(lark::Animator& _a) {
    lark::AnimState idle;
    idle.name = "Idle";
    _a.states.push_back(idle);
    lark::AnimState spin;
    spin.name = "Spin";
    spin.clip.length = PNL_Jackpot::kSpinTime;
    lark::AnimTrack turn;
    turn.property = lark::AnimProperty::Rotation;
    turn.ease = lark::AnimEase::EaseOut;
    turn.keys = {{0, 0}, {PNL_Jackpot::kSpinTime, 360}};
    spin.clip.tracks.push_back(turn);
    // Placed on the clip's last instant, so the result is announced once the turning is over.
    spin.clip.events.push_back({PNL_Jackpot::kSpinTime, "ShowSpin", ""});
    _a.states.push_back(spin);
    _a.transitions.push_back({"", "Spin", "", 0, "Spin"});
    _a.defaultState = "Idle";
}

// The star beside the wheel: breathes while it waits, wobbles while the wheel turns, bounces
// when it lands.
void AddCharacterStates(lark::Animator& _a) {
    auto state = [&](const char* _name, float _length, std::vector<lark::AnimTrack> _tracks) {
        lark::AnimState s;
        s.name = _name;
        s.clip.length = _length;
        // Every clip here loops, so its first and last keys must look the same: the scales return
        // to 1, the wobble to -10 degrees, and a turn of 360 ends where it began. Otherwise the
        // star would jump at each repeat.
        s.clip.loop = true;
        s.clip.tracks = std::move(_tracks);
        _a.states.push_back(std::move(s));
    };
    using P = lark::AnimProperty;
    using E = lark::AnimEase;
    state("Idle", 1.6f, {{"", P::Scale, E::EaseInOut, {{0, 1}, {0.8f, 1.06f}, {1.6f, 1}}}});
    state("Anticipation", 0.4f, {{"", P::Rotation, E::EaseInOut, {{0, -10}, {0.2f, 10}, {0.4f, -10}}}});
    state("Excited", 0.5f,
          {{"", P::Scale, E::EaseOut, {{0, 1}, {0.2f, 1.3f}, {0.5f, 1}}},
           {"", P::Rotation, E::Linear, {{0, 0}, {0.5f, 360}}}});
    _a.defaultState = "Idle";
}

// The jackpot's state as JSON for the report. The star meter and the open flag are given in any
// case; the rest needs a jackpot screen to read from.
nlohmann::json JackpotSection() {
    nlohmann::json j;
    j["meter"] = {{"stars", PNL_EOR::JackpotStars()}, {"required", RemoteSync::JackpotStarsRequired()}};
    const PNL_Jackpot* p = PNL_Jackpot::Inst;
    const PanelManager* panels = PanelManager::Instance;
    j["open"] = panels && panels->IsScreenEnabled(PanelID::Jackpot);
    if (!p) return j;
    const JackpotRun& run = p->Run();
    nlohmann::json segments = nlohmann::json::array();
    for (const MultiplierSpec& m : p->multipliers) {
        bool allowed = false;
        // Compared by address: the run's candidates point into the screen's own multipliers.
        // Growing or replacing that vector during a run would leave those pointers dangling.
        for (const MultiplierSpec* a : run.currentMultis) allowed = allowed || a == &m;
        segments.push_back({{"multiplier", m.multiplier},
                            {"probability", m.probability},
                            {"wheelRotations", m.wheelRotations},
                            {"allowed", allowed}});
    }
    j["segments"] = segments;
    j["spins"] = run.spins;
    j["openings"] = run.opened;
    j["spinning"] = p->Spinning();
    j["spun"] = run.spun;
    // JSON null until a factor has been picked, which tells "no result yet" apart from a real
    // factor.
    j["multiplier"] =
        run.currentMulti ? nlohmann::json(run.currentMulti->multiplier) : nlohmann::json(nullptr);
    j["lastMultiplier"] = run.lastMultiplier;
    j["wheelAngle"] = p->spinTransform ? p->spinTransform->transform().localRotation() : 0.0f;
    j["landingAngle"] = run.currentRot;
    j["coinsEarned"] = PNL_EOR::CoinsEarned;
    j["lastPaid"] = run.lastPaid;
    return j;
}

}  // namespace

// Builds the whole panel in code and hands PNL_Jackpot the texts, buttons and animators it drives.
// All of them sit under the panel's object, as does the returned component.
PNL_Jackpot* BuildJackpot(lark::Scene& _scene, GameObject* _canvas) {
    MenuKit k(_scene, MenuStyle::Current());
    const MenuStyle& s = k.style();
    Panel* panel = CreatePanel(_scene, _canvas, PanelID::Jackpot, "Jackpot", s.panelFade);
    GameObject* o = panel->gameObject();
    auto* dim = k.Node(o, "Dim")->AddComponent<lark::UIImage>();
    dim->color = {s.ink.r, s.ink.g, s.ink.b, 0.6f};
    auto* screen = o->AddComponent<PNL_Jackpot>();
    // Derived from the same slice table that the drawn wheel gets below, so a landing angle
    // matches the factor the player sees under the pointer.
    screen->multipliers = WheelSegments();

    GameObject* card = k.Card(o, "Card", s.paper, 60);
    // In each Adapt call the first placement is for portrait, the second for landscape; here the
    // tall card becomes a wide one.
    Adapt(card, At({0.5f, 0.5f}, {0, 0}, {980, 1640}), At({0.5f, 0.5f}, {0, 0}, {1700, 980}));

    // The heading and the round's coins: portrait above the wheel, landscape at its left.
    GameObject* info = k.Node(card, "Info");
    Adapt(info, Band({0, 0}, {1, 0.3f}, 30), Band({0, 0.04f}, {0.45f, 0.7f}, 40));
    MenuLocText* title = k.LocLabel(info, "Title", "Jackpot", lark::FontRole::Display, 110, s.coin);
    Put(title->gameObject(), Band({0, 0}, {1, 0.38f}));
    title->gameObject()->AddComponent<lark::UIOutline>()->width = 6;
    GameObject* collected = k.Node(info, "Collected");
    Put(collected, Band({0.1f, 0.4f}, {0.9f, 0.66f}));
    MenuIcon* coin = k.Icon(collected, "Coin", MenuIconKind::Coin, s.coin);
    Put(coin->gameObject(), At({0.5f, 0.5f}, {-150, 0}, {110, 110}));
    screen->coinsCollectedText = k.Label(collected, "Coins", "0", lark::FontRole::Display, 90, s.ink);
    Put(screen->coinsCollectedText->gameObject(), At({0.5f, 0.5f}, {80, 0}, {300, 120}));
    screen->coinsWonText = k.Label(info, "Won", "", lark::FontRole::Display, 120, s.primary);
    Put(screen->coinsWonText->gameObject(), Band({0, 0.68f}, {1, 1}));
    screen->coinsWonText->gameObject()->AddComponent<lark::UIOutline>()->width = 6;

    GameObject* wheelArea = k.Node(card, "WheelArea");
    // Portrait stacks heading, wheel and buttons from top to bottom. Landscape gives the left 45%
    // to heading and buttons and the rest to the wheel, so the 0.45 here, in Info and in Buttons
    // belongs together.
    Adapt(wheelArea, Band({0, 0.28f}, {1, 0.8f}), Band({0.45f, 0.02f}, {1, 0.98f}));
    GameObject* wheelObject = k.Node(wheelArea, "Wheel");
    Put(wheelObject, Inset(30, 60, 30, 10));
    auto* wheel = wheelObject->AddComponent<JackpotWheel>();
    wheel->slices.assign(std::begin(kSlices), std::end(kSlices));
    wheel->colours = {s.secondary, s.primary, s.badge, s.coin, s.hint, {0.62f, 0.45f, 0.85f, 1}};
    wheel->ink = s.ink;
    // Sits on the wheel's own object: the Spin track has an empty path and turns that object, and
    // JackpotWheel::Draw reads the rotation back.
    auto* wheelAnim = wheelObject->AddComponent<lark::Animator>();
    AddWheelStates(*wheelAnim);
    screen->anim = wheelAnim;
    screen->spinTransform = wheelObject;

    // A child of the area, not of the wheel, so the star does not go round with it.
    MenuIcon* star = k.Icon(wheelArea, "Character", MenuIconKind::Star, s.star);
    Adapt(star->gameObject(), At({1, 1}, {-70, -10}, {170, 170}), At({0, 1}, {60, -10}, {170, 170}));
    auto* starAnim = star->gameObject()->AddComponent<lark::Animator>();
    AddCharacterStates(*starAnim);
    screen->characterAnim = starAnim;

    // The buttons share the bottom of the card (landscape: of the wheel's side).
    GameObject* buttons = k.Node(card, "Buttons");
    Adapt(buttons, {{0, 1}, {1, 1}, {0, -50}, {-120, s.buttonHeight}, {0.5f, 1}},
          {{0, 1}, {0.45f, 1}, {0, -40}, {-100, s.buttonHeight}, {0.5f, 1}});
    auto* row = buttons->AddComponent<lark::HorizontalLayoutGroup>();
    row->spacing = 30;
    row->controlChildWidth = true;
    row->childAlignment = {0.5f, 0.5f};
    // The layout group controls the widths, so the 100 here is only a starting value; the height
    // is the one that counts.
    auto button = [&](const char* _name, const char* _caption, Color _fill, auto _action) {
        lark::UIButton* b = k.Button(buttons, _name, _fill, _caption, 64);
        PlaceRect(*R(b->gameObject()), {0, 0}, {0, 0}, {0, 0}, {100, s.buttonHeight}, {0, 0});
        b->AddListener(_action);
        return b->gameObject();
    };
    // The listeners keep a plain pointer to the screen. That holds because the buttons live under
    // the same panel object as the component they call.
    screen->spinButton = button("Spin", "Spin", s.primary, [screen] { screen->BtnSpin(false); });
    screen->respinButton = button("Respin", "Spin", s.secondary, [screen] { screen->BtnSpin(true); });
    GameObject* video = screen->respinButton;
    // Both spin buttons carry the play icon, set clear of the caption at the left edge.
    for (GameObject* b : {screen->spinButton, video}) {
        MenuIcon* icon = k.Icon(b, "Video", MenuIconKind::Play, s.card);
        Put(icon->gameObject(), At({0, 0.5f}, {70, 0}, {80, 80}));
    }
    screen->collectButton = button("Collect", "Collect", s.coin, [screen] { screen->BtnClose(); });
    lark::UIButton* close = k.IconButton(card, "Close", MenuIconKind::Close, s.badge);
    Put(close->gameObject(), At({1, 0}, {-30, 30}, {s.smallButton, s.smallButton}));
    close->AddListener([screen] { screen->BtnClose(); });
    screen->closeButton = close->gameObject();

    // The callback keeps no pointer to this screen; it looks up the current instance at each
    // report, so building the panel again needs no further care here.
    lark::Report::SetSection("jackpot", JackpotSection);
    return screen;
}

}  // namespace Larkmoor
