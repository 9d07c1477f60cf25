#include "game/ui/UILocLabelText.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Larkmoor {

class UILocLabelText::Label : public UILocLabelBase {
public:
    Label(UILocLabelText& owner) : UILocLabelBase(owner.gameObject()->FullName()), owner_(owner) {}

protected:
    bool IsTextInitialised() const override { return text_ != nullptr; }
    void Init() override { text_ = owner_.GetComponent<lark::UIText>(); }
    void SetTextContent(const std::string& _text) override {
        if (!text_) {
            lark::Log::Warning("Localised label '" + objectName() + "' has no text element");
            return;
        }
        if (!owner_.forceUpperCase) {
            text_->SetText(_text);
            return;
        }
        // Only ASCII letters change case; other scripts are left as written.
        std::string upper = _text;
        for (char& c : upper)
            if (static_cast<unsigned char>(c) < 0x80)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text_->SetText(upper);
    }

private:
    UILocLabelText& owner_;
    lark::UIText* text_ = nullptr;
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
    if (auto id = ParseLocID(row)) return static_cast<int>(*id);
    lark::Log::Error("Unknown text row '" + row + "' on " + gameObject()->FullName());
    return line;
}

void UILocLabelText::Awake() {
    state_.label = std::make_unique<Label>(*this);
    state_.label->isTranslated = isTranslated;
    state_.label->csvLineNo = ResolvedLine();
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
    row = std::string(LocIDName(_id));
    SetCSVLineNo(static_cast<int>(_id));
}

void UILocLabelText::SetCSVLineNo(int _csvLineNo) {
    line = _csvLineNo;
    if (state_.label) state_.label->SetCSVLineNo(_csvLineNo);
}

void UILocLabelText::SetSubstituteStrings(std::vector<std::optional<std::string>> _strings,
                                          bool _refreshText) {
    if (state_.label)
        state_.label->SetSubstituteStrings(std::move(_strings), _refreshText);
    else
        state_.pendingSubstitutes = std::move(_strings);
}

void UILocLabelText::Refresh() {
    if (state_.label) state_.label->Refresh();
}

void ApplyLanguageFace(LocLanguages _language) {
    lark::TextLanguage face = lark::TextLanguage::Latin;
    switch (_language) {
        case LocLanguages::Chinese_Simplified:
            face = lark::TextLanguage::ChineseSimplified;
            break;
        case LocLanguages::Chinese_Traditional:
            face = lark::TextLanguage::ChineseTraditional;
            break;
        case LocLanguages::Japanese:
            face = lark::TextLanguage::Japanese;
            break;
        case LocLanguages::Korean:
            face = lark::TextLanguage::Korean;
            break;
        case LocLanguages::Thai:
            face = lark::TextLanguage::Thai;
            break;
        case LocLanguages::Arabic:
            face = lark::TextLanguage::Arabic;
            break;
        default:
            break;
    }
    lark::UIText::SetLanguage(face);
}

}  // namespace Larkmoor
