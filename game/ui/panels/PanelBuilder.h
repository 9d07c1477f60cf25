#pragma once
// Building screens in code: the standard panel animation states and a ready panel object, and
// the full-screen colour cover. Content files get the panel states by naming the animator
// preset "Panel".

#include <string>

#include "game/ui/panels/PanelID.h"

namespace lark {
class Animator;
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

class Panel;

// "Startup" (default: hides a panel nobody showed), "On" (slides up and fades in over
// `_duration`, input on at the end), "OnIdle" (shown at once), "Off" (input off at once,
// fades out, hidden at the end), "OffIdle" (hidden at once).
void AddPanelStates(lark::Animator& _anim, float _duration = 0.25f, float _slide = 60);
// Registers the "Panel" preset with the animator.
void RegisterPanelPreset();

// An inactive full-screen panel under `_parent`: rectangle, fading group, animator, panel.
Panel* CreatePanel(lark::Scene& _scene, lark::GameObject* _parent, PanelID _id, const std::string& _name,
                   float _duration = 0.25f);

// The screen's colour cover (ScreenCover, id Main) under `_canvas`, over what was built before it:
// an image that takes no taps and an animator whose clips last one second (the cover sets its
// speed from the duration asked for): "FadeOn" covers, "FadeOff" uncovers, "Flash" flares up and
// fades away. The report gains its "screenCover" section.
lark::GameObject* BuildScreenCover(lark::Scene& _scene, lark::GameObject* _canvas);

}  // namespace Larkmoor
