#pragma once
// Small helpers shared by the menu screens' code.

#include <functional>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace lark {
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace lark

namespace Larkmoor {

class Game;
class PanelManager;

namespace menus_detail {

inline void SetActive(lark::GameObject* _o, bool _active) {
    if (_o && _o->activeSelf() != _active) _o->SetActive(_active);
}

// Component references of a list, one by one (copies of templates remap each).
template <class T>
void RefList(lark::FieldVisitor& _v, const char* _name, std::vector<T*>& _list) {
    for (auto*& r : _list) _v.Ref(_name, r);
}

// Resumes once per frame until the condition holds, then runs the action.
lark::Routine WaitThen(std::function<bool()> _condition, std::function<void()> _then);

// The live manager of panels and of the game, or null.
PanelManager* Panels();
Game* GameInst();

// Shows the rewarded advert for a locked sketchbook; once it was watched to the end, unlocks
// the current sketchbook, lets the screen that asked redraw and reports "SketchbookUnlock".
void UnlockSketchbookByAdvert(std::function<void()> _refresh);

}  // namespace menus_detail

// Places carousel items side by side from the holder's left edge (the layout's insets and
// spacing) and sizes the holder to fit them.
void MenusLayOutCarousel(lark::RectTransform* _holder, const lark::HorizontalLayoutGroup* _layout,
                         const std::vector<lark::RectTransform*>& _items, float _width);
}  // namespace Larkmoor
