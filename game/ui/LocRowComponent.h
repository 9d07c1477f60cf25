#pragma once
// A component that shows one row of the text table, named by its key (the table's first
// column) or by its number: the common part of the picture and link rows.

#include <string>

#include "engine/scene/Component.h"
#include "game/loc/UILocLabelBase.h"

namespace Larkmoor {

class LocRowComponent : public lark::Component, public UILocLabelBase {
public:
    std::string key;  // "" keeps csvLineNo

    // Names the row and shows it (code that places the component on a live object; content
    // sets `key` before the component wakes).
    void SetKey(std::string _key);

    void Awake() override;
    void Start() override;

protected:
    explicit LocRowComponent(std::string _objectName) : UILocLabelBase(std::move(_objectName)) {}
    // Finds the row of `key` again (the table may have loaded after the component woke).
    void ResolveKey();
    // The authored row: key, csvLineNo, isTranslated.
    void RowFields(lark::FieldVisitor& _v);
};

}  // namespace Larkmoor
