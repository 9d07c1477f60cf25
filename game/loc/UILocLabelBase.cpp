/*
 * Keeps the list of live labels and turns a label's row into shown text. The constructors add a
 * label and the destructor takes it out, so AllLabels holds no dead ones. Refresh does the work
 * for scene start and both setters: it looks up the row, sets the font, fills in the substitutes
 * and hands the text to the concrete label.
 */
#include "game/loc/UILocLabelBase.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

namespace {
// Never destroyed: labels held by other long-lived objects (content templates) may go away
// during program exit, after function statics.
std::vector<UILocLabelBase*>& Registry() {
    static auto* labels = new std::vector<UILocLabelBase*>;
    return *labels;
}
}  // namespace

UILocLabelBase::UILocLabelBase(std::string _objectName) : objectName_(std::move(_objectName)) {
    Registry().push_back(this);
}

UILocLabelBase::UILocLabelBase(const UILocLabelBase& _other)
    : LocLabelRow(_other), objectName_(_other.objectName_) {
    Registry().push_back(this);
}

UILocLabelBase::~UILocLabelBase() {
    std::erase(Registry(), this);
}

const std::vector<UILocLabelBase*>& UILocLabelBase::AllLabels() {
    return Registry();
}

void UILocLabelBase::OnCreate() {
    if (!IsTextInitialised()) Init();
}

void UILocLabelBase::Refresh() {
    if (!isTranslated) return;
    const LocManager* manager = LocManager::instance;
    std::string text;
    // Testing the manager first makes it usable further down. On failure the label keeps what it
    // showed.
    if (!manager || !manager->Get(csvLineNo, text)) {
        lark::Log::Error("Invalid loc text on '" + objectName_ + " CSV Line No '" +
                         std::to_string(csvLineNo) + "')");
        return;
    }
    if (text.empty()) text = DefaultText();
    // Refresh can come before OnCreate, so initialise before font and content are touched.
    if (!IsTextInitialised()) Init();
    OverrideFont(manager->GetOverrideFont());
    SubstitutePlaceholders(text, substituteStrings);
    SetTextContent(text);
}

void UILocLabelBase::SetCSVLineNo(int _csvLineNo) {
    csvLineNo = _csvLineNo;
    Refresh();
}

void UILocLabelBase::SetSubstituteStrings(std::vector<std::optional<std::string>> _subsituteStrings,
                                          bool _refreshText) {
    substituteStrings = std::move(_subsituteStrings);
    if (_refreshText) Refresh();
}

}  // namespace Larkmoor
