#pragma once
// The colouring book: a paged list of pictures, and the colouring screen where the player
// picks a colour family and a shade (flat, or a radial shading from a lighter inner shade) and
// taps areas of the picture to fill them; fills undo one at a time, and the picture can be
// shared as a PNG with the game's logo stamped in, paying coins at most once per interval.
// Nothing of the colouring is kept: a picture always opens blank; only the index of the last
// picture opened is saved.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SingleInstance.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/services/PlatformClock.h"
#include "game/minigames/ColourFill.h"
#include "game/minigames/ColouringPicture.h"
#include "game/minigames/MinigameCommon.h"
#include "game/ui/panels/Panel.h"

namespace lark {
class GameObject;
class RectTransform;
class Texture;
class UIImage;
}  // namespace lark

namespace Larkmoor {

class SimpleFTUE;

class MenuLocText;

inline constexpr const char* ColourItFile = "minigames/colourit.json";

struct ColourPalette {
    std::string colourName;
    lark::Color wheelColour;
    std::vector<lark::Color> paletteColours;        // one per shade button
    std::vector<lark::Color> gradientInnerColours;  // one per shade button
};

// The pictures, the palettes and the sharing terms, from "minigames/colourit.json".
class ColourIt : public lark::Component {
    LARK_COMPONENT(ColourIt)
public:
    static inline ColourIt* Inst = nullptr;
    static constexpr const char* CurrentLevelIndexKey = "ColourItCurrentLevelIndex";

    std::string assetRoot;
    std::vector<std::string> colouringDefinitions;  // picture files, in list order
    std::vector<ColourPalette> colourPalettes;
    float blackOutlineThreshold = 0.2f;
    float shareHourInterval = 2;
    int shareReward = 250;
    std::string storePage = "https://larkmoor.example/app?id=org.larkmoor.Larkmoor";

    // Throws lark::JsonError naming the file and the place of a problem.
    void Load(const std::string& _assetRoot);
    int PictureCount() const { return static_cast<int>(colouringDefinitions.size()); }
    // Drawn on first use and kept.
    const ColouringInDefinition& Picture(int _index);

    static int CurrentLevelIndex();
    static void SetCurrentLevelIndex(int _index);

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnDestroy() override { lark::ReleaseSingleInstance(Inst, this); }

private:
    std::vector<std::shared_ptr<ColouringInDefinition>> pictures_;
};

class PNL_ColourIt;

// A colour family or shade button.
class UI_ColourButton : public lark::Component {
    LARK_COMPONENT(UI_ColourButton)
public:
    lark::UIImage* image = nullptr;
    lark::GameObject* selectedIndicator = nullptr;
    int ColourIndex = 0;
    lark::Color GradientInnerColor{1, 1, 1, 1};
    lark::RectTransform* rt = nullptr;
    float initHeight = 0;
    bool shade = false;  // a shade button (else a colour family)

    void BtnSetColour();
    void BtnSetShade();
    void ChangeSize(bool _grow);
    lark::Color Colour() const;
    void Awake() override;

private:
    lark::RoutineHandle sizeRoutine_;
};

// What the report shows of the colouring.
struct ColourItLog {
    struct Fill {
        int x = 0, y = 0;
        lark::Color32 colour{};
        int texels = 0;
        bool undo = false;
    };
    struct Share {
        std::string time;
        std::string path;
        bool rewarded = false;
        bool offered = false;
    };
    std::vector<Fill> fills;
    std::vector<Share> shares;
    int haptics = 0;
};

// The share button: writes "colourit.png" into the data folder and offers it to the desktop.
class ShareScreenButton : public lark::Component {
    LARK_COMPONENT(ShareScreenButton)
public:
    static constexpr const char* screenshotName = "colourit.png";
    static constexpr const char* LastShareKey = "LastShare";
    std::string screenshotText = "ShareText";  // row of the text table
    lark::GameObject* shareRewardObject = nullptr;
    float shareHourInterval = 2;
    std::string screenShotPath;
    std::string text;

    // Where the data folder is and how a written picture is offered (set by the game).
    static inline std::string dataFolder;
    static inline std::function<bool(const std::string& _path, const std::string& _text)> offer;

    void ShareScreenshot();
    void PermissionCallback(const std::string& _permissionWasGranted);
    bool ShareRewardReady() const;
    static lark::SystemTime LastShare();
    void OnEnable() override;

private:
    void WriteAndShare();
    lark::Routine DelayedShareCr();
};

class PNL_ColourIt : public lark::Component, public EarlySetup {
    LARK_COMPONENT(PNL_ColourIt)
public:
    // The screen is reached (Inst) before it is first shown.
    void SetUpEarly() override { lark::ClaimSingleInstance(Inst, this); }
    static inline PNL_ColourIt* Inst = nullptr;
    static inline const ColouringInDefinition* CurrentDrawing = nullptr;

    struct UndoData {
        lark::Vec2Int touchCoord;
        lark::Color32 pixelColour{};  // the colour found at the tap
        int firstSpan = 0, spanCount = 0;
        int firstTexel = 0, texelCount = 0;
    };

    std::vector<UI_ColourButton*> colourButtons;
    std::vector<UI_ColourButton*> shadeButtons;
    lark::GameObject* flatColourIndicator = nullptr;
    lark::GameObject* gradientIndicator = nullptr;
    lark::UIImage* drawingRegion = nullptr;  // shows the colour layer; its square is the tap area
    float colourButtonSelectSizeMultiplier = 1.75f;
    float colourButtonSelectSizeTime = 0.25f;
    std::shared_ptr<lark::Texture> logo;
    lark::Color InnerColour{1, 1, 1, 1}, OuterColour{1, 1, 1, 1};
    std::vector<lark::Color32> texturePixels;
    std::shared_ptr<lark::Texture> drawTexture;
    int textureWidth = 0, textureHeight = 0;
    RegionLinks otherRegionPixelLookup;
    bool textureDirty = false;
    std::vector<UndoData> undoStack;
    lark::Rect textureScreenBounds;
    bool gradientMode = false;
    UI_ColourButton* previousColourButton = nullptr;
    UI_ColourButton* previousShadeButton = nullptr;
    // Frames a fill takes to spread over its area.
    int fillFrames = 10;
    SimpleFTUE* tapHint = nullptr;  // the first-time "tap an area" hint, done by the first fill
    ColourItLog log;

    void SpawnDrawing();
    void PrepareTextures();
    // Starts a fill at the texel (finishing one still spreading first).
    void FillTextureCR(lark::Vec2Int _touchPoint, lark::Color _replacementColor, bool _fromUndo);
    void Undo();
    void ToggleGradient();
    void SetColour(UI_ColourButton* _button);
    void SetShade(UI_ColourButton* _button);
    bool IsDrawingInBounds(lark::Vec2 _screenPoint) const;
    int Vec2ToPixelIndex(lark::Vec2 _p) const;
    // The texel under a screen point (y up from the bottom row).
    lark::Vec2 ScreenToTexel(lark::Vec2 _screenPoint) const;
    // A tap at a screen point, as the player's finger makes it.
    void Tap(lark::Vec2 _screenPoint);
    void BtnBack();
    // The picture as shared: colours over white paper, the line art, the logo.
    std::vector<uint8_t> GetImage() const;
    bool FillRunning() const { return job_.active; }
    void FinishFill();
    // FNV-1a over the colour layer: equal pictures, equal hashes.
    uint64_t PixelsHash() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct FillJob {
        bool active = false;
        int seedX = 0, seedY = 0;
        float maxRadius = 0;
        float painted = -1;  // radius painted so far
        int frame = 0;
        int firstSpan = 0, spanCount = 0;  // in the undo spans (undo) or the region
        bool fromSaved = false;
        FillSource source;
        int firstTexel = 0;
    };
    void StepFill();
    std::span<const FillSpan> JobSpans() const;
    void UpdateBounds();

    FillRegion region_;
    FillJob job_;
    std::vector<FillSpan> undoSpans_;
    std::vector<lark::Color32> undoTexels_;
    bool colourStarted_ = false;
};

class UI_ColourItButton : public lark::Component {
    LARK_COMPONENT(UI_ColourItButton)
public:
    lark::UIImage* thumbnailImage = nullptr;
    int levelIndex = 0;
    void Init(int _levelIndex);
    void BtnPlayLevel();
};

// The picture as shared: the colour layer (bottom row first) over white paper, opaque, with the
// logo blended in by its alpha with its bottom-left texel at (_logoX, _logoY); what falls
// outside the picture is left out.
std::vector<lark::Color32> ComposeShareImage(std::span<const lark::Color32> _texels, int _width, int _height,
                                             const lark::Texture* _logo, int _logoX, int _logoY);

class PNL_ColourItSelect : public lark::Component, public MinigameList<UI_ColourItButton> {
    LARK_COMPONENT(PNL_ColourItSelect)
public:
    static inline PNL_ColourItSelect* Inst = nullptr;

    void GoToCurrent();

    void Awake() override;
    void OnEnable() override;
    void Update() override { FollowScreenShape(); }
    void OnDestroy() override;

private:
    int ItemCount() const override;
};

}  // namespace Larkmoor
