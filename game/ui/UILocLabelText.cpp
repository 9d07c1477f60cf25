/*
 * Ties an authored component to an inner label that does the localising. Awake builds that label,
 * gives it the translation flag, the row and any waiting substitutes, and only then calls its
 * OnCreate; setters called earlier just store their values on the component. The words reach the
 * text element through SetTextContent, the face and sizes through OverrideFont. OnDestroy drops
 * the label, after which the setters only store again.
 */
#include "game/ui/UILocLabelText.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/loc/LocManager.h"
#include "game/ui/LocTextLook.h"

namespace Larkmoor {

// Keeps a plain reference to the component, which owns the label and so outlives it.
class UILocLabelText::Label : public UILocLabelBase {
public:
    Label(UILocLabelText& owner) : UILocLabelBase(owner.gameObject()->FullName()), owner_(owner) {}

protected:
    bool IsTextInitialised() const override { return text_ != nullptr; }
    void Init() override {
        text_ =
            owner_.RichText() ? owner_.GetComponent<lark::UIRichText>() : owner_.GetComponent<lark::UIText>();
        // The designed sizes are taken as soon as the element is found, because look_ ignores
        // overrides until it has them.
        if (text_) look_.Remember(*text_);
    }
    void SetTextContent(const std::string& _text) override {
        if (!text_) {
            lark::Log::Warning("Localised label '" + objectName() + "' has no " +
                               (owner_.RichText() ? "rich " : "") + "text element");
            return;
        }
        text_->SetText(owner_.forceUpperCase ? LocUpperCase(_text) : _text);
    }
    void OverrideFont(const FontOverrideScriptable* _override) override {
        if (text_) look_.Apply(*text_, _override, owner_.RichText());
    }

private:
    UILocLabelText& owner_;
    lark::UIText* text_ = nullptr;
    LocTextLook look_;
};

UILocLabelText::UILocLabelText(const UILocLabelText&) = default;
UILocLabelText::UILocLabelText() = default;
UILocLabelText::~UILocLabelText() = default;

UILocLabelBase* UILocLabelText::label() const {
    return state_.label.get();
}

void UILocLabelText::Fields(lark::FieldVisitor& v) {
    v.Field("row", row);
    v.Field("line", line);
    v.Field("isTranslated", isTranslated);
    v.Field("forceUpperCase", forceUpperCase);
}

int UILocLabelText::ResolvedLine() const {
    if (row.empty()) return line;
    // Names known to code are tried before table keys, so a row that is both resolves to its
    // LocIDs value.
    if (auto id = ParseLocID(row)) return static_cast<int>(*id);
    // Rows that code does not name are found by their key in the table.
    if (const LocManager* m = LocManager::instance)
        if (int byKey = m->RowOfKey(row); byKey > 0) return byKey;
    lark::Log::Error("Unknown text row '" + row + "' on " + gameObject()->FullName());
    return line;
}

void UILocLabelText::Awake() {
    state_.label = std::make_unique<Label>(*this);
    state_.label->isTranslated = isTranslated;
    state_.label->csvLineNo = ResolvedLine();
    // Handed over without a refresh, since OnCreate has not run on the label yet.
    if (!state_.pendingSubstitutes.empty())
        state_.label->SetSubstituteStrings(std::move(state_.pendingSubstitutes), false);
    state_.pendingSubstitutes.clear();
    state_.label->OnCreate();
}

void UILocLabelText::Start() {
    if (state_.label) state_.label->OnStart();
}

void UILocLabelText::OnDestroy() {
    state_.label.reset();
}

void UILocLabelText::SetLocID(LocIDs _id) {
    // Name and number are both stored because Awake tries the name first.
    row = std::string(LocIDName(_id));
    SetCSVLineNo(static_cast<int>(_id));
}

void UILocLabelText::SetCSVLineNo(int _csvLineNo) {
    line = _csvLineNo;
    if (state_.label) state_.label->SetCSVLineNo(_csvLineNo);
}

void UILocLabelText::SetSubstituteStrings(std::vector<std::optional<std::string>> _strings,
                                          bool _refreshText) {
    // Before Awake, a second call replaces the waiting list and does not add to it.
    if (state_.label)
        state_.label->SetSubstituteStrings(std::move(_strings), _refreshText);
    else
        state_.pendingSubstitutes = std::move(_strings);
}

void UILocLabelText::Refresh() {
    if (state_.label) state_.label->Refresh();
}

void ApplyLanguageFace(LocLanguages _language) {
    lark::UIText::SetLanguage(FaceOfFamily(FontFamilyFor(_language)));
}

}  // namespace Larkmoor
