#pragma once
// A label that shows one row of the text table. Concrete labels decide what showing means
// (a text, a rich text, a sprite path, a link). Every live label is known to the localisation
// manager so that a language change refreshes it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/loc/FontOverride.h"

namespace Larkmoor {

// What a label shows: the row and its substitutions. A copy of a label copies these.
struct LocLabelRow {
    bool isTranslated = true;
    int csvLineNo = 1;
    std::vector<std::optional<std::string>> substituteStrings;
};

class UILocLabelBase : public LocLabelRow {
public:
    explicit UILocLabelBase(std::string _objectName);
    // A copy is a live label of its own, showing the same row.
    UILocLabelBase(const UILocLabelBase& _other);
    virtual ~UILocLabelBase();
    UILocLabelBase& operator=(const UILocLabelBase&) = delete;

    const std::string& objectName() const { return objectName_; }

    // Creation: initialise unless already done. Scene start: show the row once.
    void OnCreate();
    void OnStart() { Refresh(); }

    void Refresh();
    void SetCSVLineNo(int _csvLineNo);
    void SetSubstituteStrings(std::vector<std::optional<std::string>> _subsituteStrings, bool _refreshText);

    // Every label alive now, in creation order.
    static const std::vector<UILocLabelBase*>& AllLabels();

protected:
    virtual std::string DefaultText() const { return "MISSING!"; }
    virtual bool IsTextInitialised() const = 0;
    virtual void Init() = 0;
    virtual void SetTextContent(const std::string& _text) = 0;
    virtual void OverrideFont(const FontOverrideScriptable* /*_override*/) {}

private:
    std::string objectName_;
};

}  // namespace Larkmoor
