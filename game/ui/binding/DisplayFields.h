#pragma once
// The displays of the binding hubs. Each registers itself when it first becomes active and
// then shows every value published under its `type`.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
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
    IntField() = default;
    IntField(const IntField& _other) : UiHookup(_other), prefix(_other.prefix), suffix(_other.suffix) {}

    std::string prefix, suffix;
    lark::UIText* fieldText = nullptr;

    void UpdateField(const int& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

class FloatField : public UiHookup<FloatFieldDataField, lark::UIText*, float> {
    LARK_COMPONENT(FloatField)
public:
    using DataField = FloatFieldDataField;
    FloatField() = default;
    FloatField(const FloatField& _other) : UiHookup(_other), prefix(_other.prefix), suffix(_other.suffix) {}

    std::string prefix, suffix;
    lark::UIText* fieldText = nullptr;

    void UpdateField(const float& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

class TimeField : public UiHookup<TimeFieldDataField, lark::UIText*, TimeSpan> {
    LARK_COMPONENT(TimeField)
public:
    using DataField = TimeFieldDataField;
    TimeField() = default;
    TimeField(const TimeField& _other) : UiHookup(_other) {}

    lark::UIText* text = nullptr;

    void UpdateField(const TimeSpan& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

// Shows a row of the text table through the localised label on its object.
class TextField : public UiHookup<TextFieldDataField, UILocLabelBase*, LocIDs> {
    LARK_COMPONENT(TextField)
public:
    using DataField = TextFieldDataField;
    TextField() = default;
    TextField(const TextField& _other) : UiHookup(_other) {}

    UILocLabelBase* uiLoctextlabel = nullptr;

    void UpdateField(const LocIDs& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

// Same ids as TextField, a hub of its own, showing plain text.
class TextFieldNoLoc : public UiHookup<TextFieldDataField, lark::UIText*, std::string> {
    LARK_COMPONENT(TextFieldNoLoc)
public:
    using DataField = TextFieldDataField;
    TextFieldNoLoc() = default;
    TextFieldNoLoc(const TextFieldNoLoc& _other) : UiHookup(_other) {}

    lark::UIText* uiText = nullptr;

    void UpdateField(const std::string& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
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
    EnableSwitch() = default;
    EnableSwitch(const EnableSwitch& _other);

    std::vector<lark::GameObject*> enabledStateObjects;
    std::vector<lark::Component*> enabledStateComponents;
    std::vector<lark::GameObject*> disabledStateObjects;
    std::vector<AnimSwitchSpec> enabledStateAnimations;
    std::vector<AnimSwitchSpec> disabledStateAnimations;
    bool registered = false;
    bool firstSwitch = true;
    bool fieldEnabled = false;

    // Shared by every switch: whether the initial values were published yet.
    static inline bool initialised = false;
    // Publishes the initial switch values (the coin store sets it: CoinBoostActive from its
    // saved state). Run once, by the first switch that becomes active.
    static inline std::function<void()> publishInitialValues;

    void SetEnabled(bool _enabled);

    void UpdateField(const bool& _value) override { SetEnabled(_value); }
    void HideField() override {}
    void ShowField() override {}
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    void PlayWhenEnabled(const AnimSwitchSpec& _spec);
};

class ColourField : public UiHookup<ColourFieldDataField, lark::Component*, std::optional<lark::Color>> {
    LARK_COMPONENT(ColourField)
public:
    using DataField = ColourFieldDataField;
    enum class FieldType { Image = 0, Text = 1, TextOutline = 2, TextShadow = 3, Pfx = 4 };
    ColourField() = default;
    ColourField(const ColourField& _other) : UiHookup(_other), fieldType(_other.fieldType) {}

    FieldType fieldType = FieldType::Image;
    lark::Graphic* fieldGraphic = nullptr;
    lark::UIOutline* fieldOutline = nullptr;
    lark::UIShadow* fieldShadow = nullptr;
    lark::ColorReceiver* fieldPfx = nullptr;

    void UpdateField(const std::optional<lark::Color>& _value) override;
    void HideField() override {}
    void ShowField() override {}
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

// Sets a trigger on its animation controller for every published name.
class AnimationField : public UiHookup<AnimationFieldDataField, lark::Animator*, std::string> {
    LARK_COMPONENT(AnimationField)
public:
    using DataField = AnimationFieldDataField;
    AnimationField() = default;
    AnimationField(const AnimationField& _other) : UiHookup(_other) {}

    lark::Animator* anim = nullptr;

    void UpdateField(const std::string& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(lark::FieldVisitor& v) override;
};

using GenericFieldCallback = std::function<void(lark::GameObject*)>;

// Hands each of its objects to a published callback.
class GenericField
    : public UiHookup<GenericFieldDataField, const std::vector<lark::GameObject*>*, GenericFieldCallback> {
    LARK_COMPONENT(GenericField)
public:
    using DataField = GenericFieldDataField;
    GenericField() = default;
    GenericField(const GenericField& _other) : UiHookup(_other), gameObjects(_other.gameObjects) {}

    std::vector<lark::GameObject*> gameObjects;
    bool registered = false;

    void UpdateField(const GenericFieldCallback& _value) override;
    void HideField() override;
    void ShowField() override;
    void OnEnable() override;
    void Fields(lark::FieldVisitor& v) override;
};

}  // namespace Larkmoor
