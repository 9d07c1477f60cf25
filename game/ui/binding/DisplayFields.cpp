/*
 * Turns values published through the binding hubs into visible state: text, active objects,
 * colours, animator triggers or callback runs. Displays look up their target component in
 * OnEnable, keep it in state_ and then register. Registration may call UpdateField before it
 * returns, so the target has to be stored first. Later publications, hides and shows arrive
 * through hub listeners, which don't depend on the object being active. The numeric and time
 * displays pass their value through the Format functions first.
 */
#include "game/ui/binding/DisplayFields.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/loc/UILocLabelBase.h"

namespace Larkmoor {

namespace {

// "1234567" -> "1,234,567"; keeps a leading minus sign.
std::string GroupThousands(std::string digits) {
    // Skipping the sign keeps a comma from following it: "-123" stays as it is, and "-1234567"
    // gets commas at 5 and then 2, giving "-1,234,567". Working from the right keeps the remaining
    // insert positions valid.
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    for (size_t i = digits.size(); i > start + 3; i -= 3) digits.insert(i - 3, 1, ',');
    return digits;
}

// Only the part before the dot is grouped, so 1234.5 becomes "1234.50" and then "1,234.50".
std::string TwoDecimals(float _value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(_value));
    std::string s = buf;
    size_t dot = s.find('.');
    std::string out = GroupThousands(s.substr(0, dot));
    out.append(s, dot, std::string::npos);
    return out;
}

// The sign is put back after padding, so -5 gives "-05" and not "-5".
std::string PadTwo(int64_t _v) {
    std::string digits = std::to_string(std::llabs(_v));
    if (digits.size() < 2) digits.insert(0, "0");
    return _v < 0 ? "-" + digits : digits;
}

// Acts on the whole object that holds the component, and does nothing when the component is null
// or has no object.
void SetObjectActive(lark::Component* _c, bool _active) {
    if (_c && _c->gameObject()) _c->gameObject()->SetActive(_active);
}

}  // namespace

// Values up to 9999 are written in full, so 9999 gives "9,999", while 12500 gives "12.50k" and
// 2500000 gives "2.50M". The larger limit must be tested first, as such values pass the smaller
// one too. Negative values pass neither test and are written in full with grouping.
std::string FormatIntField(int _value) {
    if (_value > 999999) return TwoDecimals(static_cast<float>(_value) / 1000000.0f) + "M";
    if (_value > 9999) return TwoDecimals(static_cast<float>(_value) / 1000.0f) + "k";
    return GroupThousands(std::to_string(_value));
}

std::string FormatFloatField(float _value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same float,
    // whatever the locale: 1.5 gives "1.5" and 2 gives "2". It adds no terminator, hence the
    // string built from the two pointers.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, _value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Leading units that are zero are dropped and fractions of a second are cut off, not rounded: 3725
// s gives "1:02:05", 65 s gives "1:05" and 59.9 s gives "59".
std::string FormatTimeField(TimeSpan _value) {
    using namespace std::chrono;
    const int64_t ticks = _value.count();
    constexpr int64_t kSecond = 10000000, kMinute = 60 * kSecond, kHour = 60 * kMinute;
    const int64_t hours = ticks / kHour;
    const int64_t totalMinutes = ticks / kMinute;
    const int64_t minutes = totalMinutes % 60;
    const int64_t seconds = (ticks / kSecond) % 60;
    if (hours > 0) return std::to_string(hours) + ":" + PadTwo(minutes) + ":" + PadTwo(seconds);
    if (totalMinutes > 0) return std::to_string(minutes) + ":" + PadTwo(seconds);
    return std::to_string(seconds);
}

// --- IntField, FloatField, TimeField, TextFieldNoLoc: a text element on the same object ----

void IntField::UpdateField(const int& _value) {
    if (state_.fieldText) state_.fieldText->SetText(prefix + FormatIntField(_value) + suffix);
}
// Deactivates the object this display sits on as well. The hub listeners stay registered, so
// ShowField can still bring it back.
void IntField::HideField() {
    SetObjectActive(state_.fieldText, false);
}
void IntField::ShowField() {
    SetObjectActive(state_.fieldText, true);
}
// A stored label means the display is already registered, so later activations stop here. If no
// label was found, the next activation looks again.
void IntField::OnEnable() {
    if (state_.fieldText) return;
    state_.fieldText = GetComponent<lark::UIText>();
    if (state_.fieldText) RegisterDisplayField(this, state_.fieldText, type);
}
void IntField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
    v.Field("prefix", prefix);
    v.Field("suffix", suffix);
}

void FloatField::UpdateField(const float& _value) {
    if (state_.fieldText) state_.fieldText->SetText(prefix + FormatFloatField(_value) + suffix);
}
void FloatField::HideField() {
    SetObjectActive(state_.fieldText, false);
}
void FloatField::ShowField() {
    SetObjectActive(state_.fieldText, true);
}
void FloatField::OnEnable() {
    if (state_.fieldText) return;
    state_.fieldText = GetComponent<lark::UIText>();
    if (state_.fieldText) RegisterDisplayField(this, state_.fieldText, type);
}
void FloatField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
    v.Field("prefix", prefix);
    v.Field("suffix", suffix);
}

void TimeField::UpdateField(const TimeSpan& _value) {
    if (state_.text) state_.text->SetText(FormatTimeField(_value));
}
void TimeField::HideField() {
    SetObjectActive(state_.text, false);
}
void TimeField::ShowField() {
    SetObjectActive(state_.text, true);
}
void TimeField::OnEnable() {
    if (state_.text) return;
    state_.text = GetComponent<lark::UIText>();
    if (state_.text) RegisterDisplayField(this, state_.text, type);
}
void TimeField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
}

void TextFieldNoLoc::UpdateField(const std::string& _value) {
    if (state_.uiText) state_.uiText->SetText(_value);
}
void TextFieldNoLoc::HideField() {
    SetObjectActive(state_.uiText, false);
}
void TextFieldNoLoc::ShowField() {
    SetObjectActive(state_.uiText, true);
}
void TextFieldNoLoc::OnEnable() {
    if (state_.uiText) return;
    state_.uiText = GetComponent<lark::UIText>();
    // Text is replayed only once something was published, so the authored text stays until then.
    // The number and time displays are handed a zero instead.
    if (state_.uiText) RegisterDisplayField(this, state_.uiText, type);
}
void TextFieldNoLoc::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
}

// --- TextField: a localised label ----------------------------------------------------------

void TextField::UpdateField(const LocIDs& _value) {
    if (_value == LocIDs::None || !state_.uiLoctextlabel) return;
    // The row has to be set before Refresh, so that the refresh works with the new one.
    state_.uiLoctextlabel->SetCSVLineNo(ToRow(_value));
    state_.uiLoctextlabel->Refresh();
}
void TextField::HideField() {
    // The label is held by its localisation base class, so the cast finds the component behind it.
    // A failed cast gives null, which the helper ignores.
    SetObjectActive(dynamic_cast<lark::Component*>(state_.uiLoctextlabel), false);
}
void TextField::ShowField() {
    SetObjectActive(dynamic_cast<lark::Component*>(state_.uiLoctextlabel), true);
}
void TextField::OnEnable() {
    if (state_.uiLoctextlabel || !gameObject()) return;
    for (auto& c : gameObject()->components())
        if (auto* label = dynamic_cast<UILocLabelBase*>(c.get()); label && !c->destroyed()) {
            state_.uiLoctextlabel = label;
            break;
        }
    if (state_.uiLoctextlabel) RegisterDisplayField(this, state_.uiLoctextlabel, type);
}
void TextField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
}

// --- EnableSwitch ----------------------------------------------------------------------------

void AnimSwitchSpec::Fields(lark::FieldVisitor& v) {
    v.Ref("animator", animator);
    v.Field("animName", animName);
}

// The first activation registers, and the replayed value sets up the objects and starts the
// animations, hence the early return. Later activations only replay the animations of the current
// state.
void EnableSwitch::OnEnable() {
    if (!initialised) {
        // Set before the call, so a switch that gets activated by the publication doesn't start it
        // again. Publishing before registering lets this switch receive the initial value as its
        // first one.
        initialised = true;
        if (publishInitialValues) publishInitialValues();
    }
    if (!state_.registered) {
        state_.registered = true;
        RegisterDisplayField(this, nullptr, type);
        return;
    }
    for (auto& spec : state_.fieldEnabled ? enabledStateAnimations : disabledStateAnimations)
        PlayWhenEnabled(spec);
}

void EnableSwitch::SetEnabled(bool _enabled) {
    // fieldEnabled starts as false, so without firstSwitch an initial false would be taken for no
    // change and the authored state would stay.
    if (_enabled == state_.fieldEnabled && !state_.firstSwitch) return;
    for (auto* o : enabledStateObjects)
        if (o) o->SetActive(_enabled);
    for (auto* c : enabledStateComponents)
        if (c) c->SetEnabled(_enabled);
    // Runs after the enabled group, so an object listed in both groups ends up with the disabled
    // group's setting.
    for (auto* o : disabledStateObjects)
        if (o) o->SetActive(!_enabled);
    for (auto& spec : _enabled ? enabledStateAnimations : disabledStateAnimations) PlayWhenEnabled(spec);
    state_.firstSwitch = false;
    state_.fieldEnabled = _enabled;
}

namespace {
// The state name is taken by value because the coroutine resumes in later frames and needs its own
// copy. At least one frame passes before Play, even if the animator is already active.
lark::Routine PlayWhenEnabledCr(lark::Animator* _animator, std::string _state) {
    do {
        co_await lark::NextFrame();
    } while (!_animator->isActiveAndEnabled());
    _animator->Play(_state, 0, 0);
}
}  // namespace

void EnableSwitch::PlayWhenEnabled(const AnimSwitchSpec& _spec) {
    // A switch that is inactive, perhaps through its own SetEnabled, starts no routine. OnEnable
    // plays the state's animations when it comes back.
    if (!_spec.animator || !isActiveAndEnabled()) return;
    StartRoutine(PlayWhenEnabledCr(_spec.animator, _spec.animName));
}

void EnableSwitch::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
    v.Objects("enabledStateObjects", enabledStateObjects);
    v.ComponentRefs("enabledStateComponents", enabledStateComponents, [](lark::Component*) { return true; });
    v.Objects("disabledStateObjects", disabledStateObjects);
    v.Records("enabledStateAnimations", enabledStateAnimations);
    v.Records("disabledStateAnimations", disabledStateAnimations);
}

// --- ColourField -----------------------------------------------------------------------------

void ColourField::UpdateField(const std::optional<lark::Color>& _value) {
    // The colour applies at once, whether or not this object is active.
    if (!_value) return;
    // OnEnable fills just the pointer that fieldType selects, so the others are normally null and
    // skipped.
    if (state_.fieldGraphic) state_.fieldGraphic->color = *_value;
    if (state_.fieldOutline) state_.fieldOutline->effectColor = *_value;
    if (state_.fieldShadow) state_.fieldShadow->effectColor = *_value;
    if (state_.fieldPfx) state_.fieldPfx->SetStartColor(*_value);
}

void ColourField::OnEnable() {
    switch (fieldType) {
        case FieldType::TextOutline:
            if (state_.fieldOutline) return;
            state_.fieldOutline = GetComponent<lark::UIOutline>();
            break;
        case FieldType::TextShadow:
            if (state_.fieldShadow) return;
            state_.fieldShadow = GetComponent<lark::UIShadow>();
            break;
        case FieldType::Pfx:
            if (state_.fieldPfx || !gameObject()) return;
            for (auto& c : gameObject()->components())
                if (auto* r = dynamic_cast<lark::ColorReceiver*>(c.get())) {
                    state_.fieldPfx = r;
                    break;
                }
            break;
        case FieldType::Image:
        case FieldType::Text:
            if (state_.fieldGraphic) return;
            if (fieldType == FieldType::Text)
                state_.fieldGraphic = GetComponent<lark::UIText>();
            else
                state_.fieldGraphic = GetComponent<lark::UIImage>();
            break;
        default:
            return;
    }
    // Also reached when the lookup found nothing. The next activation then looks and registers
    // again, which replaces the earlier listeners. An unknown fieldType never gets here.
    RegisterDisplayField(this, nullptr, type);
}

void ColourField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
    v.Field("fieldType", fieldType);
}

// --- AnimationField --------------------------------------------------------------------------

void AnimationField::UpdateField(const std::string& _value) {
    if (state_.anim) state_.anim->SetTrigger(_value);
}
void AnimationField::HideField() {
    // Uses the display's own object, not the stored animator, because OnDisable clears that
    // pointer and ShowField must still work on an inactive object.
    if (gameObject()) gameObject()->SetActive(false);
}
void AnimationField::ShowField() {
    if (gameObject()) gameObject()->SetActive(true);
}
void AnimationField::OnEnable() {
    if (state_.anim) return;
    state_.anim = GetComponent<lark::Animator>();
    if (state_.anim) RegisterDisplayField(this, state_.anim, type);
}
void AnimationField::OnDisable() {
    if (!state_.anim) return;
    // Clearing the pointer makes the next OnEnable register again and replay the last published
    // trigger. Of two triggers published while disabled, only the second is set on return. Hide
    // and show listeners survive the unregistering.
    state_.anim = nullptr;
    UnRegisterDisplayField(this, type);
}
void AnimationField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
}

// --- GenericField ----------------------------------------------------------------------------

void GenericField::UpdateField(const GenericFieldCallback& _value) {
    // Calling an empty std::function would throw. Null entries in gameObjects are passed on, so
    // the callback has to accept them, whereas HideField and ShowField skip them.
    if (!_value) return;
    for (auto* o : gameObjects) _value(o);
}
void GenericField::HideField() {
    for (auto* o : gameObjects)
        if (o) o->SetActive(false);
}
void GenericField::ShowField() {
    for (auto* o : gameObjects)
        if (o) o->SetActive(true);
}
void GenericField::OnEnable() {
    if (state_.registered) return;
    state_.registered = true;
    // The element is the address of the list, not a copy, so SendAction hands out the list with
    // its later changes.
    RegisterDisplayField(this, &gameObjects, type);
}
void GenericField::Fields(lark::FieldVisitor& v) {
    v.Field("field", type);
    v.Objects("gameObjects", gameObjects);
}

}  // namespace Larkmoor
