#pragma once
// The look shared by every menu screen and the pieces they are built from: rounded cards with
// a thick dark outline, one bold display face for titles and numbers, buttons that sink and
// darken when pressed, icons drawn as shapes (stars, coins, hints, locks, arrows...), and a
// label that shows a row of the text table.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Text.h"
#include "engine/scene/RunState.h"
#include "engine/ui/Graphic.h"
#include "game/loc/UILocLabelBase.h"
#include "game/ui/LocTextLook.h"

namespace lark {
class GameObject;
class RectTransform;
class Scene;
class UIButton;
}  // namespace lark

namespace Larkmoor {

class ButtonWithCooldown;
class SuperButton;
class UILocLabelTextMesh;

inline constexpr const char* MenuStyleFile = "ui/menu_style.json";

// Colours and sizes of the menus (canvas units of the 1080 x 1920 reference), read from
// "ui/menu_style.json" when the game has one.
struct MenuStyle {
    lark::Color paper{0.953f, 0.918f, 0.847f, 1};
    lark::Color paperDark{0.902f, 0.855f, 0.765f, 1};
    lark::Color ink{0.165f, 0.133f, 0.188f, 1};
    lark::Color card{1.0f, 0.98f, 0.94f, 1};
    lark::Color primary{0.478f, 0.765f, 0.431f, 1};    // play, confirm
    lark::Color secondary{0.459f, 0.620f, 0.882f, 1};  // other entries
    lark::Color neutral{0.929f, 0.894f, 0.820f, 1};    // small round buttons
    lark::Color buttonText{1, 1, 1, 1};
    lark::Color star{1.0f, 0.792f, 0.239f, 1};
    lark::Color starEmpty{0.851f, 0.816f, 0.745f, 1};
    lark::Color coin{0.949f, 0.690f, 0.180f, 1};
    lark::Color hint{0.424f, 0.769f, 0.941f, 1};
    lark::Color lock{0.604f, 0.604f, 0.635f, 1};
    lark::Color badge{0.910f, 0.341f, 0.290f, 1};
    lark::Color comingSoon{0.737f, 0.706f, 0.655f, 1};
    // A pencil's rarity: common grey-blue, rare purple, epic gold; the ink of its name.
    lark::Color rarity[3]{{0.49f, 0.56f, 0.66f, 1}, {0.56f, 0.36f, 0.78f, 1}, {0.88f, 0.64f, 0.1f, 1}};
    lark::Color rarityInk[3]{{0.165f, 0.133f, 0.188f, 1}, {0.42f, 0.25f, 0.63f, 1}, {0.62f, 0.42f, 0.0f, 1}};
    float outline = 8;
    float corner = 36;
    float buttonHeight = 160;  // about 9 mm on a phone
    float smallButton = 150;   // round icon buttons
    float titleSize = 84;
    float bodySize = 48;
    float panelFade = 0.25f;

    // Missing keys keep their defaults; a missing file keeps them all. A malformed file, or a
    // value of the wrong kind, throws lark::JsonError naming the file and the key.
    static MenuStyle Load(const std::string& _assetRoot);
    static MenuStyle& Current();
};

enum class MenuIconKind {
    Star,
    Coin,
    Hint,
    Lock,
    Gear,
    ArrowLeft,
    ArrowRight,
    Play,
    Home,
    Sound,
    Music,
    Globe,
    Plus,
    Pencil,
    Calendar,
    Puzzle,
    Wheel,
    Gift,
    Bolt,
    Book,
    Close,
};

// An icon drawn from shapes into its rectangle, with the cards' dark outline.
class MenuIcon : public lark::Graphic {
    LARK_COMPONENT(MenuIcon)
public:
    MenuIcon() { raycastTarget = false; }
    MenuIconKind kind = MenuIconKind::Star;
    lark::Color outlineColor{0.165f, 0.133f, 0.188f, 1};
    float outlineWidth = 6;  // canvas units
    // A diagonal bar across the icon (muted sound).
    bool crossed = false;

    void Draw(const lark::UIDrawContext& _context) override;
    void Fields(lark::FieldVisitor& _v) override;
};

// Rich-text labels draw their icons (<sprite name="star">) as menu icons: "star", "coin",
// "hint", "lock", "pencil", "play", "gift", "wheel" and "book", in the style's colours.
void InstallMenuIconPainter(const MenuStyle& _style);

// A label showing one row of the text table, with "[0]", "[1]" substitutions, in the
// language's font override and, when asked, upper-cased.
class MenuLocText : public lark::Component, public UILocLabelBase {
    LARK_COMPONENT(MenuLocText)
public:
    MenuLocText() : UILocLabelBase("MenuLocText") {}

    std::string key;  // the row's key in the table's first column (rows are found by key)
    bool forceUpperCase = false;

    // Picks the row by key and shows it; "" keeps the row number.
    void SetKey(std::string_view _key);
    void SetSubstitutes(std::vector<std::string> _values);
    lark::UIText* Text() const;

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Fields(lark::FieldVisitor& _v) override;

protected:
    bool IsTextInitialised() const override { return true; }
    void Init() override {}
    void SetTextContent(const std::string& _text) override;
    void OverrideFont(const FontOverrideScriptable* _override) override;

private:
    lark::RunState<LocTextLook> look_;
};

// The row number of a key of the text table; 0 when there is no manager or no such row.
int LocRowForKey(std::string_view _key);
// Makes every label draw with the faces of the current language's script.
void ApplyTextLanguage();

// Rectangle helpers (canvas units, y down).
void PlaceRect(lark::RectTransform& _rect, lark::Vec2 _anchorMin, lark::Vec2 _anchorMax, lark::Vec2 _position,
               lark::Vec2 _size, lark::Vec2 _pivot = {0.5f, 0.5f});

// Builds menu pieces with one style.
class MenuKit {
public:
    MenuKit(lark::Scene& _scene, const MenuStyle& _style) : scene_(_scene), style_(_style) {}

    const MenuStyle& style() const { return style_; }
    lark::Scene& scene() const { return scene_; }

    // A bare rectangle filling its parent.
    lark::GameObject* Node(lark::GameObject* _parent, const std::string& _name);
    // A rounded card with the thick outline.
    lark::GameObject* Card(lark::GameObject* _parent, const std::string& _name, lark::Color _fill,
                           float _corner = -1);
    // A text filling its parent; auto-sized between 40% and 100% of _size so it never overflows.
    lark::UIText* Label(lark::GameObject* _parent, const std::string& _name, const std::string& _text,
                        lark::FontRole _role, float _size, lark::Color _color);
    // A rich-text label (styles, coloured runs, icons) showing a row of the table by key.
    UILocLabelTextMesh* RichLabel(lark::GameObject* _parent, const std::string& _name,
                                  const std::string& _key, lark::FontRole _role, float _size,
                                  lark::Color _color);
    // The same, showing a row of the table by key.
    MenuLocText* LocLabel(lark::GameObject* _parent, const std::string& _name, const std::string& _key,
                          lark::FontRole _role, float _size, lark::Color _color);
    // A rounded button card. The caption, when a key is given, is a display-face label.
    lark::UIButton* Button(lark::GameObject* _parent, const std::string& _name, lark::Color _fill,
                           const std::string& _captionKey = "", float _captionSize = -1);
    // The same card as a press-animated button (its action runs when the animation ends), and
    // as an advert button that takes one press per 0.3 s across all of them.
    SuperButton* AnimatedButton(lark::GameObject* _parent, const std::string& _name, lark::Color _fill);
    ButtonWithCooldown* AdvertButton(lark::GameObject* _parent, const std::string& _name, lark::Color _fill);
    // A round button with an icon.
    lark::UIButton* IconButton(lark::GameObject* _parent, const std::string& _name, MenuIconKind _icon,
                               lark::Color _fill);
    MenuIcon* Icon(lark::GameObject* _parent, const std::string& _name, MenuIconKind _kind,
                   lark::Color _color);
    // A small red "new" badge at the top-right corner of its parent.
    lark::GameObject* Badge(lark::GameObject* _parent, const std::string& _name);
    // A level button's pieces: a row of empty stars across `_row`, each with its fill (the fills
    // are returned, in order); a grey see-through cover with a padlock between the fractions
    // `_padlockMin` and `_padlockMax` (shown while locked); a round number badge of `_size` at
    // the top-left corner, `_offset` out of it (its text is returned).
    std::vector<lark::GameObject*> StarRow(lark::GameObject* _row, int _count, float _margin);
    lark::GameObject* LockedCover(lark::GameObject* _parent, float _alpha, lark::Vec2 _padlockMin,
                                  lark::Vec2 _padlockMax);
    lark::UIText* NumberBadge(lark::GameObject* _parent, float _size, float _offset, float _fontSize);

private:
    lark::Scene& scene_;
    MenuStyle style_;
};

}  // namespace Larkmoor
