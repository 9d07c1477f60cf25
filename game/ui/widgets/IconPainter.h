#pragma once
// The game's icons, drawn from shapes into a square: one drawing per icon, shared by the menus'
// MenuIcon and the level screens' ScreenIcon.

#include "engine/core/Math.h"

namespace lark {
class Renderer;
}

namespace Larkmoor {

enum class IconShape {
    Star,
    Coin,
    Hint,
    Lock,
    Home,
    Play,
    Back,
    Pencil,
    PencilTip,
    Eraser,
    Restart,
    Reset,
    Ticket,
    Wheel,
    Video,
    Gear,
    ArrowLeft,
    ArrowRight,
    Sound,
    Music,
    Globe,
    Plus,
    Close,
    Calendar,
    Puzzle,
    Gift,
    Bolt,
    Book,
};

struct IconPaint {
    lark::Color fill;        // the icon's own colour
    lark::Color ink;         // outlines and details
    float outlineWidth = 1;  // pixels
    float alpha = 1;         // of the white highlights
    bool crossed = false;    // a red bar across (muted sound)
};

// Draws the icon into the largest square centred in `area` (the pencil tip fills `area`).
void PaintIcon(lark::Renderer& _g, IconShape _shape, const lark::Rect& _area, const IconPaint& _paint);

}  // namespace Larkmoor
