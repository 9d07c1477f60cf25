/*
 * Looks the key up on SetKey, Awake and Start, before the label base creates or shows anything, so
 * the base works from a current row number.
 */
#include "game/ui/LocRowComponent.h"

#include "engine/scene/Fields.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

void LocRowComponent::ResolveKey() {
    // Without a manager or a positive row, csvLineNo stays as it was.
    if (const LocManager* m = LocManager::instance)
        if (int row = m->RowOfKey(key); row > 0) csvLineNo = row;
}

void LocRowComponent::SetKey(std::string _key) {
    key = std::move(_key);
    ResolveKey();
    if (LocManager::instance) Refresh();
}

void LocRowComponent::Awake() {
    ResolveKey();
    OnCreate();
}

void LocRowComponent::Start() {
    ResolveKey();
    OnStart();
}

void LocRowComponent::RowFields(lark::FieldVisitor& _v) {
    _v.Field("key", key);
    _v.Field("csvLineNo", csvLineNo);
    _v.Field("isTranslated", isTranslated);
}

}  // namespace Larkmoor
