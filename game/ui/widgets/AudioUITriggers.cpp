/*
 * Plays and stops named audio events on behalf of UI elements, and publishes those actions as
 * operations that content can call by name. A content event reaches a registered lambda, which
 * calls a method on the component, which goes through PlayEvent, StopEvent or the current
 * AudioPlayer itself. The two components share no state: one is gated by `ignore` and takes its
 * event from the operation, the other picks its event from `type` and `disabled`.
 * RegisterAudioUITriggerOperations has to run before content can use these names.
 */
#include "game/ui/widgets/AudioUITriggers.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace Larkmoor {

namespace {
// The player is looked up on each call and not kept, so with no current player the sound is simply
// dropped.
void PlayEvent(std::string_view _name) {
    if (auto* a = lark::AudioPlayer::Current()) a->Play(_name);
}
void StopEvent(std::string_view _name) {
    if (auto* a = lark::AudioPlayer::Current()) a->Stop(_name);
}
}  // namespace

void AudioUITrigger::Play(std::string_view _name) const {
    if (!ignore) PlayEvent(_name);
}

// `ignore` blocks stopping as well as starting: a sound begun before it was set keeps playing as
// far as this trigger is concerned.
void AudioUITrigger::StopAudio(std::string_view _name) {
    if (!ignore) StopEvent(_name);
}

void AudioUITrigger::StopAudioCategory(std::string_view _category) {
    if (ignore) return;
    if (auto* a = lark::AudioPlayer::Current()) a->StopCategory(_category);
}

void AudioUITrigger::Fields(lark::FieldVisitor& v) {
    v.Field("ignore", ignore);
}

// `disabled` is tested before `type`, so a disabled Purchase trigger plays "UI_Off", and so does a
// disabled NotSure one, which is otherwise silent.
void QuenbyAudioUITrigger::PlayAudio() {
    if (disabled) {
        PlayEvent("UI_Off");
        return;
    }
    // There is no default case: each enumerator returns, so the error below is reached only by a
    // number outside the enum, such as 8. A new enumerator needs its own case here.
    switch (type) {
        case UIAudioTriggerTypes::In:
            return PlayEvent("UI_In");
        case UIAudioTriggerTypes::Out:
            return PlayEvent("UI_Out");
        case UIAudioTriggerTypes::Tick:
            return PlayEvent("UI_Tick");
        case UIAudioTriggerTypes::Off:
            return PlayEvent("UI_Off");
        case UIAudioTriggerTypes::Purchase:
            return PlayEvent("UI_Purchase");
        case UIAudioTriggerTypes::Start:
            return PlayEvent("UI_Start");
        case UIAudioTriggerTypes::Custom:
            return PlayEvent("UI_Custom");
        case UIAudioTriggerTypes::NotSure:
            return;
    }
    lark::Log::Error("Unhandled audio type!");
}

// Not gated by `disabled`, so a button that has just become non-interactable can still silence its
// sound.
void QuenbyAudioUITrigger::StopAudio(std::string_view _name) {
    StopEvent(_name);
}

void QuenbyAudioUITrigger::Fields(lark::FieldVisitor& v) {
    v.Field("triggerType", type);  // "type" names the component in content
    v.Field("customString", customString);
    v.Field("disabled", disabled);
}

void RegisterAudioUITriggerOperations() {
    auto& r = lark::ComponentRegistry::Global();
    r.Register<AudioUITrigger>();
    r.Register<QuenbyAudioUITrigger>();
    using A = AudioUITrigger;
    // Wraps methods without arguments and drops the string that content passes. `r` is captured by
    // reference because `op` is used only inside this function; the stored lambda copies `_play`,
    // since it outlives the call.
    auto op = [&r](const char* _name, void (A::*_play)()) {
        r.RegisterOperation<A>(_name, [_play](A& a, const std::string&) { (a.*_play)(); });
    };
    op("UI_In", &A::UI_In);
    op("UI_TapToPlay", &A::UI_TapToPlay);
    op("UI_Out", &A::UI_Out);
    op("UI_Tick", &A::UI_Tick);
    op("UI_Off", &A::UI_Off);
    op("UI_Purchase", &A::UI_Purchase);
    op("FootstepSFX", &A::FootstepSFX);
    // From here the string from content is the argument: an event name, or a category for
    // StopAudioCategory.
    r.RegisterOperation<A>("UICustomAudio", [](A& a, const std::string& s) { a.UICustomAudio(s); });
    r.RegisterOperation<A>("PlaySFX", [](A& a, const std::string& s) { a.PlaySFX(s); });
    r.RegisterOperation<A>("StopAudio", [](A& a, const std::string& s) { a.StopAudio(s); });
    r.RegisterOperation<A>("StopAudioCategory", [](A& a, const std::string& s) { a.StopAudioCategory(s); });
    using Q = QuenbyAudioUITrigger;
    r.RegisterOperation<Q>("PlayAudio", [](Q& q, const std::string&) { q.PlayAudio(); });
    // Only the exact strings "false" and "0" mean not interactable. With "0" the argument is
    // false, `disabled` becomes true, and the next PlayAudio gives "UI_Off".
    r.RegisterOperation<Q>("OnSetButtonInteractable", [](Q& q, const std::string& s) {
        q.OnSetButtonInteractable(s != "false" && s != "0");
    });
    r.RegisterOperation<Q>("StopAudio", [](Q& q, const std::string& s) { q.StopAudio(s); });
}

}  // namespace Larkmoor
