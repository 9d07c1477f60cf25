#pragma once
// UI sounds the scenes bind to button and animation events: each operation plays (or stops)
// a named audio event, and does nothing while the trigger is told to ignore.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace Larkmoor {

class AudioUITrigger : public lark::Component {
    LARK_COMPONENT(AudioUITrigger)
public:
    bool ignore = false;

    void UI_In() { Play("UI_In"); }
    void UI_TapToPlay() { Play("UI_TapToPlay"); }
    void UI_Out() { Play("UI_Out"); }
    void UI_Tick() { Play("UI_Tick"); }
    void UI_Off() { Play("UI_Other"); }
    void UI_Purchase() { Play("UI_Purchase_Generic"); }
    void FootstepSFX() { Play("Player_Footstep"); }
    void UICustomAudio(std::string_view _name) { Play(_name); }
    void PlaySFX(std::string_view _name) { Play(_name); }
    void StopAudio(std::string_view _name);
    void StopAudioCategory(std::string_view _category);

    void Fields(lark::FieldVisitor& v) override;

private:
    void Play(std::string_view _name) const;
};

class QuenbyAudioUITrigger : public lark::Component {
    LARK_COMPONENT(QuenbyAudioUITrigger)
public:
    enum class UIAudioTriggerTypes {
        In = 0,
        Out = 1,
        Tick = 2,
        Off = 3,
        Purchase = 4,
        Start = 5,
        Custom = 6,
        NotSure = 7
    };

    UIAudioTriggerTypes type = UIAudioTriggerTypes::In;
    std::string customString;  // kept for the designers; not played
    bool disabled = false;

    // The event of `type`, or "UI_Off" while disabled.
    void PlayAudio();
    void OnSetButtonInteractable(bool _interactable) { disabled = !_interactable; }
    void StopAudio(std::string_view _name);

    void Fields(lark::FieldVisitor& v) override;
};

// Operations by name for content events ("UI_In", "PlayAudio", ...).
void RegisterAudioUITriggerOperations();

}  // namespace Larkmoor
