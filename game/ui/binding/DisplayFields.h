#pragma once
// The displays of the binding hubs. Each registers itself when it first becomes active and
// then shows every value published under its `type`.
//
// The game publishes coins, hints, stars (as text), the switches and the two timers, so the
// screens place IntField, TextFieldNoLoc, EnableSwitch and TimeField. FloatField, TextField,
// ColourField, AnimationField and GenericField work, but nothing publishes under their ids, so
// no screen places one: it would only ever show what registration hands it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/RunState.h"
#include "game/ui/binding/DataFields.h"
#include "game/ui/binding/UiHookup.h"

namespace lark {
class Animator;
class Graphic;
class UIText;
class UIOutline;
class UIShadow;
class ColorReceiver;
class GameObject;
}  // namespace lark

namespace Larkmoor {

class UILocLabelBase;

// Text forms of the displays (English separators).
std::string FormatIntField(int _value);
std::string FormatFloatField(float _value);
std::string FormatTimeField(TimeSpan _value);

class IntField : public UiHookup<IntFieldDataField, lark::UIText*, int> {
    LARK_COMPONENT(IntField)
public:
    using DataField = IntFieldDataField;

    std::string prefix, suffix;

    void UpdateField(const int& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::UIText* fieldText = nullptr;
    };
    lark::RunState<State> state_;
};

class FloatField : public UiHookup<FloatFieldDataField, lark::UIText*, float> {
    LARK_COMPONENT(FloatField)
public:
    using DataField = FloatFieldDataField;

    std::string prefix, suffix;

    void UpdateField(const float& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::UIText* fieldText = nullptr;
    };
    lark::RunState<State> state_;
};

class TimeField : public UiHookup<TimeFieldDataField, lark::UIText*, TimeSpan> {
    LARK_COMPONENT(TimeField)
public:
    using DataField = TimeFieldDataField;

    void UpdateField(const TimeSpan& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::UIText* text = nullptr;
    };
    lark::RunState<State> state_;
};

// Shows a row of the text table through the localised label on its object.
class TextField : public UiHookup<TextFieldDataField, UILocLabelBase*, LocIDs> {
    LARK_COMPONENT(TextField)
public:
    using DataField = TextFieldDataField;

    void UpdateField(const LocIDs& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        UILocLabelBase* uiLoctextlabel = nullptr;
    };
    lark::RunState<State> state_;
};

// Same ids as TextField, a hub of its own, showing plain text.
class TextFieldNoLoc : public UiHookup<TextFieldDataField, lark::UIText*, std::string> {
    LARK_COMPONENT(TextFieldNoLoc)
public:
    using DataField = TextFieldDataField;

    void UpdateField(const std::string& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::UIText* uiText = nullptr;
    };
    lark::RunState<State> state_;
};

struct AnimSwitchSpec {
    lark::Animator* animator = nullptr;
    std::string animName;
    void Fields(lark::FieldVisitor& v);
};

// Switches whole groups of objects, components and animations on a bool.
class EnableSwitch : public UiHookup<EnableSwitchDataField, lark::Component*, bool> {
    LARK_COMPONENT(EnableSwitch)
public:
    using DataField = EnableSwitchDataField;

    std::vector<lark::GameObject*> enabledStateObjects;
    std::vector<lark::Component*> enabledStateComponents;
    std::vector<lark::GameObject*> disabledStateObjects;
    std::vector<AnimSwitchSpec> enabledStateAnimations;
    std::vector<AnimSwitchSpec> disabledStateAnimations;

    // Shared by every switch: whether the initial values were published yet.
    static inline bool initialised = false;
    // Publishes the initial switch values (the coin store sets it: CoinBoostActive from its
    // saved state). Run once, by the first switch that becomes active.
    static inline std::function<void()> publishInitialValues;

    void SetEnabled(bool _enabled);
    // The value last switched to.
    bool FieldEnabled() const { return state_.fieldEnabled; }

    void UpdateField(const bool& _value) override { SetEnabled(_value); }
    void HideField() override {}
    void ShowField() override {}
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    void PlayWhenEnabled(const AnimSwitchSpec& _spec);

    struct State {
        bool registered = false;
        bool firstSwitch = true;
        bool fieldEnabled = false;
    };
    lark::RunState<State> state_;
};

class ColourField : public UiHookup<ColourFieldDataField, lark::Component*, std::optional<lark::Color>> {
    LARK_COMPONENT(ColourField)
public:
    using DataField = ColourFieldDataField;
    enum class FieldType { Image = 0, Text = 1, TextOutline = 2, TextShadow = 3, Pfx = 4 };

    FieldType fieldType = FieldType::Image;

    void UpdateField(const std::optional<lark::Color>& _value) override;
    void HideField() override {}
    void ShowField() override {}
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::Graphic* fieldGraphic = nullptr;
        lark::UIOutline* fieldOutline = nullptr;
        lark::UIShadow* fieldShadow = nullptr;
        lark::ColorReceiver* fieldPfx = nullptr;
    };
    lark::RunState<State> state_;
};

// Sets a trigger on its animation controller for every published name.
class AnimationField : public UiHookup<AnimationFieldDataField, lark::Animator*, std::string> {
    LARK_COMPONENT(AnimationField)
public:
    using DataField = AnimationFieldDataField;

    void UpdateField(const std::string& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::Animator* anim = nullptr;
    };
    lark::RunState<State> state_;
};

using GenericFieldCallback = std::function<void(lark::GameObject*)>;

// Hands each of its objects to a published callback.
class GenericField
    : public UiHookup<GenericFieldDataField, const std::vector<lark::GameObject*>*, GenericFieldCallback> {
    LARK_COMPONENT(GenericField)
public:
    using DataField = GenericFieldDataField;

    std::vector<lark::GameObject*> gameObjects;

    void UpdateField(const GenericFieldCallback& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        bool registered = false;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
