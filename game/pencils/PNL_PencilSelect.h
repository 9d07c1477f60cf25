#pragma once
// The pencil screen: the collection in display order, the selected pencil drawing endless
// preview strokes on its card, its name and rarity banner, and what can be done with it
// (equipped, equip, buy for coins or for the localised "Free", or watch adverts towards it).
//
// One instance (Inst).

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "game/core/ContentModel.h"
#include "game/pencils/PencilArt.h"

namespace lark {
class GameObject;
class Scene;
class UIButton;
class UIImage;
class UIText;
}  // namespace lark

namespace Larkmoor {

class MenuLocText;
class UILocLabelBase;
class PNL_PencilSelect;

// The selected pencil at work: it moves to the start of a stroke, draws a curved stroke across
// the card, and keeps the last few strokes on show; between strokes it rocks.
class PencilPreviewDrawing : public lark::Graphic {
    LARK_COMPONENT(PencilPreviewDrawing)
public:
    PencilPreviewDrawing() { raycastTarget = false; }
    // Preview ellipse: centre and semi-axes as fractions of the rectangle.
    lark::Vec2 drawingOffset{0.5f, 0.55f};
    lark::Vec2 drawingSize{0.32f, 0.3f};
    float drawingRotationRandomisation = 20;
    float drawingMinSkewRandomisation = 10;
    float drawingMaxSkewRandomisation = 40;
    float drawingTime = 0.9f;
    int numLines = 3;
    float pencilScale = 0.55f;  // of the rectangle's shorter side per pencil unit

    void Show(const PencilArt& _art);
    lark::Vec2 GetPointOnOval(float _degrees) const;  // in fractions of the rectangle
    int StrokesShown() const { return static_cast<int>(lines_.size()); }
    // The decorations of the strokes on the last frame drawn.
    const PencilArt::Decorated& DecorationsShown() const { return decorated_; }
    float LastStrokeAngle() const { return lastRot_; }

    void Update() override;
    void Draw(const lark::UIDrawContext& _ctx) override;

private:
    enum class Phase { Moving, Drawing };
    void NextStroke();
    PencilArt art_;
    std::vector<std::vector<lark::Vec2>> lines_;  // fractions of the rectangle
    lark::Vec2 curve_[4]{};
    lark::Vec2 pencilAt_{0.5f, 0.5f}, moveFrom_{};
    Phase phase_ = Phase::Moving;
    float t_ = 0;
    bool firstLine_ = true;
    float dir_ = 1, rot_ = 0, lastRot_ = 0;
    bool active_ = false;
    PencilArt::Decorated decorated_;
    std::vector<lark::Vec2> points_;  // a stroke in pixels, while it is drawn
};

// One entry of the list: the pencil's own sprite, a lock while locked, a tick when equipped.
class UI_PencilButton : public lark::Graphic {
    LARK_COMPONENT(UI_PencilButton)
public:
    UI_PencilButton() { raycastTarget = false; }
    int pencilIndex = -1;
    lark::GameObject* holder = nullptr;  // the whole entry, hidden past the ends of the list
    lark::UIButton* tap = nullptr;       // off on the selected entry: it is already chosen
    lark::GameObject* highlighedObject = nullptr;
    lark::GameObject* equippedIcon = nullptr;
    lark::GameObject* lockedIcon = nullptr;
    PNL_PencilSelect* screen = nullptr;

    void Init(int _pencilIndex);
    void BtnSelectPencil();
    void Draw(const lark::UIDrawContext& _ctx) override;

private:
    PencilArt art_;
};

class PNL_PencilSelect : public lark::Component {
    LARK_COMPONENT(PNL_PencilSelect)
public:
    static inline PNL_PencilSelect* Inst = nullptr;

    MenuLocText* nameText = nullptr;
    std::vector<lark::GameObject*> rarityBanners;  // by Rarity value
    lark::UIImage* bgImage = nullptr;
    lark::Color lightBg{1.0f, 0.98f, 0.94f, 1};
    lark::Color darkBg{0.22f, 0.2f, 0.27f, 1};
    lark::GameObject* equippedButton = nullptr;
    lark::GameObject* equipButton = nullptr;
    lark::GameObject* buyCoinsButton = nullptr;
    lark::GameObject* watchAdsButton = nullptr;
    lark::GameObject* adCostObject = nullptr;
    lark::UIText* textCoinPrice = nullptr;
    MenuLocText* freePriceText = nullptr;
    lark::UIText* adWatchRequirement = nullptr;
    PencilPreviewDrawing* preview = nullptr;
    // The arrows; each is off at its end of the list.
    lark::UIButton* prevButton = nullptr;
    lark::UIButton* nextButton = nullptr;
    // The list shows the selection in the middle with its neighbours either side.
    std::vector<UI_PencilButton*> currentButtons;
    int currentIndex = -1;

    const PencilDefinition* SelectedPencil() const;
    void UpdatePencils();
    void RefreshPencils();
    void UpdateButtons();
    void SetActivePencil(int _index);

    void BtnNext();
    void BtnPrev();
    void BtnEquip();
    void BtnBuyCoins();
    void BtnWatchAd();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

// The free pen on offer, on the free-pen popup: its own sprite, and its name on a label.
class FreePenPicture : public lark::Graphic {
    LARK_COMPONENT(FreePenPicture)
public:
    FreePenPicture() { raycastTarget = false; }
    UILocLabelBase* nameLabel = nullptr;

    void Update() override;
    void Draw(const lark::UIDrawContext& _ctx) override;

private:
    const PencilDefinition* shown_ = nullptr;
    PencilArt art_;
};

// Puts the free pen's picture and name on the free-pen popup of the popups screen.
void PlaceFreePenPicture(lark::GameObject* _popupPanel);

// Builds the pencil screen (PanelID.PencilSelect) under the menu canvas, hooks the equipped
// pencil to the drawing, adds the free-pen rotation to the game manager, and the report's
// "pencils" section.
PNL_PencilSelect* BuildPencilSelect(lark::Scene& _scene, lark::GameObject* _canvas);

}  // namespace Larkmoor
