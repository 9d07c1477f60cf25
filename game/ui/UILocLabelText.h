#pragma once
// A text label that shows one row of the localisation table on the UIText of its object, in
// the player's language and that language's face, and follows language changes.
//
//   { "type": "UILocLabelText", "row": "Play" }      (a LocIDs member name)
//   { "type": "UILocLabelText", "line": 42 }         (any row of the table)

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/loc/LocIDs.h"
#include "game/loc/LocLanguages.h"
#include "game/loc/UILocLabelBase.h"

namespace lark {
class UIText;
}

namespace Larkmoor {

class UILocLabelText : public lark::Component {
    LARK_COMPONENT(UILocLabelText)
public:
    UILocLabelText();
    UILocLabelText(const UILocLabelText&);  // defaulted where the label is complete
    ~UILocLabelText() override;

    // Authored: a LocIDs member name (else a key of the table's first column), or a row number
    // when no name is given.
    std::string row;
    int line = 1;
    bool isTranslated = true;
    bool forceUpperCase = false;

    void SetLocID(LocIDs _id);
    void SetCSVLineNo(int _csvLineNo);
    void SetSubstituteStrings(std::vector<std::optional<std::string>> _strings, bool _refreshText = true);
    void Refresh();
    // The label as the localisation and the binding hub see it (null before Awake).
    UILocLabelBase* label() const;

    void Fields(lark::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    // Shows on a UIRichText with the overrides' rich-text font.
    virtual bool RichText() const { return false; }

private:
    class Label;
    int ResolvedLine() const;

    struct State {
        std::unique_ptr<Label> label;
        // Substitutes set before the label woke, handed to it when it does.
        std::vector<std::optional<std::string>> pendingSubstitutes;
    };
    lark::RunState<State> state_;
};

// The same on a rich text (inline styles, coloured runs, icons; see lark::UIRichText), with
// the font overrides' rich-text font and size share.
//
//   { "type": "UIRichText", "fontSize": 40 }, { "type": "UILocLabelTextMesh", "row": "..." }
class UILocLabelTextMesh : public UILocLabelText {
    LARK_COMPONENT(UILocLabelTextMesh)
protected:
    bool RichText() const override { return true; }
};

// Every label's face follows the language: Latin, Cyrillic and Greek share one face; Chinese,
// Japanese, Korean, Thai and Arabic have their own.
void ApplyLanguageFace(LocLanguages _language);

}  // namespace Larkmoor
