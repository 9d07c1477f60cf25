#pragma once
// Pieces shared by the in-level screens (the HUD and the end-of-round screen): a label that
// shows a row of the text table by key, a short "coming soon" notice for screens that are not
// in the game yet, the animation states of their markers and buttons, and loading a screen
// description file under a canvas.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/loc/LocIDs.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class Animator;
class GameObject;
class Scene;
class UIText;
}  // namespace lark

namespace Larkmoor {

// A text label showing one row of the table. Content names the row by its key in the table's
// first column ("Retry", "LevelComplete") or by its number ("row"); code may also set it by
// LocIDs. The key is looked up again whenever the label is enabled.
class ScreenLabel : public UILocLabelText {
    LARK_COMPONENT(ScreenLabel)
public:
    std::string key;

    void SetKey(std::string_view _key);
    void SetRow(LocIDs _id) { SetCSVLineNo(ToRow(_id)); }
    void SetSubstitutes(std::vector<std::string> _values);
    lark::UIText* Text() const;

    void Awake() override;
    // Shown on enable instead, once the text table is there.
    void Start() override {}
    void OnEnable() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void ResolveKey();
};

// An icon drawn from shapes into its rectangle with the cards' dark outline, in `color`.
class ScreenIcon : public lark::Graphic {
    LARK_COMPONENT(ScreenIcon)
public:
    // Content files give the number: Star 0, Coin 1, Hint 2, Pencil 3, Eraser 4, Restart 5,
    // Reset 6, Ticket 7, Home 8, Play 9, Back 10, Lock 11, Wheel 12, Video 13, PencilTip 14.
    enum class Kind {
        Star,
        Coin,
        Hint,
        Pencil,
        Eraser,
        Restart,
        Reset,
        Ticket,
        Home,
        Play,
        Back,
        Lock,
        Wheel,
        Video,
        PencilTip
    };
    ScreenIcon() { raycastTarget = false; }

    Kind kind = Kind::Star;
    lark::Color outlineColor{0.165f, 0.133f, 0.188f, 1};
    float outlineWidth = 6;  // canvas units

    void Draw(const lark::UIDrawContext& _context) override;
    void Fields(lark::FieldVisitor& _v) override;
};

// The row of a table key (first column); 0 without a manager or such a row.
int LocRowOfKey(std::string_view _key);
// Makes every label draw with the faces of the current language's script.
void ApplyLabelLanguage();

// A notice that fades in, stays a moment and hides again; its object is inactive when idle.
// The screens show it for buttons whose screen the game does not have yet.
class ComingSoonNotice : public lark::Component {
    LARK_COMPONENT(ComingSoonNotice)
public:
    // Whether any notice of the scene is up.
    static bool AnyShowing(lark::Scene& _scene);
    lark::GameObject* notice = nullptr;  // the card that shows; its label reads "ComingSoon"
    float showTime = 1.5f;

    void Show();
    bool Showing() const;
    void Fields(lark::FieldVisitor& _v) override;
    void OnDisable() override;

private:
    lark::Routine ShowCr();
    lark::RoutineHandle showIe_;
};

// Scales its object up on a landscape screen, where a card laid out for portrait has room to
// spare across and would otherwise show small in the middle.
class LandscapeScale : public lark::Component {
    LARK_COMPONENT(LandscapeScale)
public:
    float scale = 1;  // in landscape; portrait keeps 1

    void Fields(lark::FieldVisitor& _v) override;
    void OnEnable() override { Update(); }
    void Update() override;
};

// Whether the panel manager has a panel for the id.
bool HasScreen(PanelID _id);

// What the in-level screens reach in parts of the game that may not be built yet. Each part
// sets its hook when it exists; an unset hook falls back as described.
struct ScreenLinks {
    // Removes the level from the scene (the round flow's RemoveCurrentLevel). Unset: the drawn
    // lines, the blood and the level copy are removed here.
    static inline std::function<void()> removeCurrentLevel;
    // The level-select screen shows the page of the current level. Unset: nothing.
    static inline std::function<void()> goToCurrentLevelPage;
    // The quick-play position moves on by one level. Unset: nothing.
    static inline std::function<void()> advanceQuickPlay;
    // The currency bar's star display. Unset: nothing.
    static inline std::function<void(bool)> setCurrencyStarsShown;

    static void RemoveCurrentLevel();
    static void Reset() {
        removeCurrentLevel = nullptr;
        goToCurrentLevelPage = nullptr;
        advanceQuickPlay = nullptr;
        setCurrencyStarsShown = nullptr;
    }
};

// Animator presets of the in-level screens:
//   "ScreenMarker"  — "On" (full colour), "Off" (faded and smaller)
//   "ScreenTool"    — "PressedState" (raised and lit), "OnIdle" (plain)
//   "ScreenHint"    — "Notification" (pulsing, looped), "OnIdle" (plain)
//   "ScreenStar"    — "Hidden", "Fill" (pops in), "Idle" (full, at once)
//   "ScreenToggle"  — "On" (pops in), "Off" (hidden), "Idle" (shown at once)
void RegisterScreenPresets();
// One animated property of a preset or screen clip; an empty target is the animator's own object.
lark::AnimTrack ScreenTrack(const char* _target, lark::AnimProperty _p,
                            std::initializer_list<lark::AnimKey> _keys,
                            lark::AnimEase _ease = lark::AnimEase::Linear);
// Gives an animator of one of those presets its states now, even while its object has never
// been active (the engine adds preset states at the first activation).
void EnsureScreenStates(lark::Animator* _anim);

// Registers the component types of this file with the content registry (idempotent).
void RegisterScreenKitContent();

// Copies a screen description file (under the content library root) into the scene under
// `_parent`. Null (logged) when the file cannot be loaded.
lark::GameObject* InstantiateScreen(lark::Scene& _scene, const std::string& _file, lark::GameObject* _parent);

}  // namespace Larkmoor
