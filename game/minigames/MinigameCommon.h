#pragma once
// Small pieces the mini-game screens share: their sounds and the music of their lists.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/ui/menus/MenuKit.h"

namespace Larkmoor {

void PlayMinigameSound(std::string_view _name);
void StopMinigameSound(std::string_view _name);
// The loops a level may have left running.
void StopMenuAudioCategories();
// A list screen became active: the menu music, no loops, no star total on the currency bar.
void EnterMinigameList();

// Buttons per page of the mini-game lists: 6 when width / height is below 1.5, else 10.
int MinigameButtonsPerPage(lark::Vec2 _screenSize);
// The same for the screen now.
int MinigameButtonsPerPage();
// Places the button of a page's slot in a grid filling its holder (2 columns of 3, or 5 of 2).
void PlaceListButton(lark::GameObject* _button, int _slot, int _perPage);
// The last page of a list.
inline int LastListPage(int _total, int _perPage) {
    return std::max(0, (_total - 1) / std::max(1, _perPage));
}

// Shows page `_page` (clamped) of a list of `_total` items: the label reads "first-last",
// buttons are made as the page needs them and the rest hidden, each shown one is Init'ed with
// its item, the arrows show where there is a page to go to.
template <class Button>
void ShowListPage(int _total, int& _page, int _perPage, MenuLocText* _label, lark::GameObject* _left,
                  lark::GameObject* _right, std::vector<Button*>& _buttons, lark::GameObject* _holder,
                  const std::function<Button*(lark::GameObject*)>& _make) {
    _page = std::clamp(_page, 0, LastListPage(_total, _perPage));
    const int first = _page * _perPage;
    if (_label)
        _label->SetSubstitutes(
            {std::to_string(first + 1) + "-" + std::to_string(std::min(first + _perPage, _total))});
    for (int s = 0; s < std::max(_perPage, static_cast<int>(_buttons.size())); ++s) {
        const bool used = s < _perPage && first + s < _total;
        if (used && s >= static_cast<int>(_buttons.size())) {
            if (!_make || !_holder) break;
            _buttons.push_back(_make(_holder));
        }
        if (s >= static_cast<int>(_buttons.size())) continue;
        Button* b = _buttons[s];
        if (b->gameObject()->activeSelf() != used) b->gameObject()->SetActive(used);
        if (!used) continue;
        PlaceListButton(b->gameObject(), s, _perPage);
        b->Init(first + s);
    }
    if (_left && _left->activeSelf() != (_page > 0)) _left->SetActive(_page > 0);
    const bool more = _total > 0 && _page < LastListPage(_total, _perPage);
    if (_right && _right->activeSelf() != more) _right->SetActive(more);
}

// The paged list of a mini-game (its pictures or its figures): the page label, the arrows, and
// the buttons of the page, made as pages first need them and laid out again when the screen
// changes shape.
template <class Button>
class MinigameList {
public:
    static constexpr int NumButtonsDefault = 10;
    static constexpr int NumButtonsIpad = 6;

    lark::GameObject* levelButtonHolder = nullptr;
    MenuLocText* levelText = nullptr;
    lark::GameObject* leftButton = nullptr;
    lark::GameObject* rightButton = nullptr;
    std::vector<Button*> LevelButtonInstances;
    int currentPage = 0;
    // Makes one more button under the holder.
    std::function<Button*(lark::GameObject* _holder)> makeButton;

    virtual ~MinigameList() = default;
    int NumButtons() const { return MinigameButtonsPerPage(); }
    void UpdateLevels() {
        BeforeLayout();
        laidOut_ = NumButtons();
        ShowListPage(ItemCount(), currentPage, laidOut_, levelText, leftButton, rightButton,
                     LevelButtonInstances, levelButtonHolder, makeButton);
    }
    void PageUp() {
        ++currentPage;  // clamped to the last page
        UpdateLevels();
    }
    void PageDown() {
        currentPage = std::max(currentPage - 1, 0);
        UpdateLevels();
    }

protected:
    virtual int ItemCount() const = 0;
    virtual void BeforeLayout() {}
    // The page holding item `_index`.
    void GoToItem(int _index) {
        currentPage = _index / NumButtons();
        UpdateLevels();
    }
    // Each frame: a screen of another shape takes another number of buttons a page.
    void FollowScreenShape() {
        if (laidOut_ != NumButtons()) UpdateLevels();
    }

private:
    int laidOut_ = 0;
};

}  // namespace Larkmoor
