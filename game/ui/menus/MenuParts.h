#pragma once
// The pieces the menu screens are built from, for screens built outside this folder: the
// panel with its bars, the title and body, the snapping carousel with its arrows, and the
// level button card.

#include <functional>
#include <string>

#include "game/ui/panels/PanelID.h"

namespace lark {
class GameObject;
class HorizontalLayoutGroup;
class RectTransform;
class UIButton;
}  // namespace lark

namespace Larkmoor {

class MenuKit;
class MenuLocText;
class Panel;
class ScrollSnap;
class UI_LevelButton;

namespace menu_parts {

Panel* NewPanel(MenuKit& _k, lark::GameObject* _root, PanelID _id, const std::string& _name);
// The navigation bar's buttons while the panel shows.
void Nav(lark::GameObject* _panel, bool _back, bool _home, bool _settings);
MenuLocText* Title(MenuKit& _k, lark::GameObject* _parent, const std::string& _key);
lark::GameObject* Body(MenuKit& _k, lark::GameObject* _parent);
ScrollSnap* Carousel(MenuKit& _k, lark::GameObject* _parent, lark::RectTransform** _holder,
                     lark::HorizontalLayoutGroup** _layout);
lark::UIButton* ArrowButton(MenuKit& _k, lark::GameObject* _parent, const std::string& _name, bool _left);
// The arrows can be tapped only where there is somewhere to go.
void AddArrows(lark::UIButton* _prev, lark::UIButton* _next, std::function<int()> _index,
               std::function<int()> _count);
// The level card, inactive; _add puts the button component on it (a UI_LevelButton when unset).
lark::GameObject* LevelButtonTemplate(MenuKit& _k, lark::GameObject* _parent,
                                      std::function<UI_LevelButton*(lark::GameObject*)> _add = nullptr);

}  // namespace menu_parts
}  // namespace Larkmoor
