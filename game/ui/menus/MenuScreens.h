#pragma once
// The menu screens: title, game selection hub, season, sketchbook and level selection,
// settings and the currency bar. Each is the screen component of one panel; it fills the panel
// from the game manager's content and progress when it becomes active, and registers itself as
// its class's single instance `Inst` when created.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"

namespace lark {
class Animator;
class CanvasGroup;
class GameObject;
class GridLayoutGroup;
class HorizontalLayoutGroup;
class RectTransform;
class Texture;
class UIImage;
class UISlider;
class UIText;
}  // namespace lark

namespace Larkmoor {

class LocalisedURLOpener;
class UILocLabelTextMesh;
class MenuLocText;
class ScrollSnap;

// Settings-store keys of the menus.
namespace MenuKeys {
inline constexpr const char* SeasonPopupShown = "SeasonPopupShown";  // int, default 1
inline constexpr const char* WhatsNewShown = "WhatsNewShown";        // int, default 1
inline constexpr const char* LevelSelectUpdateSeen = "LevelSelectUpdateSeen";
inline constexpr const char* PensUpdateSeen = "PensUpdateSeen";
inline constexpr const char* DailyChallengesUpdateSeen = "DailyChallengesUpdateSeen";
inline constexpr const char* MinigamesUpdateSeen = "MinigamesUpdateSeen";
}  // namespace MenuKeys

// Update-seen flags read true only for a stored 1; "LevelSelectUpdateSeen" is 1 when missing.
bool UpdateSeen(const char* _key);
void MarkUpdateSeen(const char* _key);

// Levels per page of the level grid for a screen: 4 on tablet-shaped screens (long side over
// short side below 1.5), else 6.
int LevelButtonsPerPage(lark::Vec2 _screenSize);

// --- title -----------------------------------------------------------------------------------------

class PNL_MainMenu : public lark::Component {
    LARK_COMPONENT(PNL_MainMenu)
public:
    static inline PNL_MainMenu* Inst = nullptr;
    int whatsNewVersion = 1;

    void BtnTapToPlay();

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// --- game selection hub ----------------------------------------------------------------------------

class PNL_GameSelect : public lark::Component {
    LARK_COMPONENT(PNL_GameSelect)
public:
    static inline PNL_GameSelect* Inst = nullptr;

    lark::UIText* levelNumberText = nullptr;
    // Per Environment: a picture for the play button, or "" to tint it with the colour below.
    std::vector<std::string> playButtonEnvironmentSprites;
    std::vector<lark::Color> playButtonEnvironmentColors;
    lark::UIImage* playButtonImage = nullptr;
    lark::Animator* playButtonAnim = nullptr;
    std::vector<lark::Animator*> anims;
    lark::Animator* miniGameAnim = nullptr;
    lark::GameObject* mainAnim = nullptr;
    float minAnimInterval = 2, maxAnimInterval = 4;
    lark::GameObject* levelSelectNotificaion = nullptr;
    lark::GameObject* pensNotificaion = nullptr;
    lark::GameObject* dailyChallengesNotificaion = nullptr;
    lark::GameObject* minigamesNotificaion = nullptr;
    int animIndex = -1;
    std::vector<lark::Animator*> shuffledAnims;
    float nextAnimTime = 0;

    static inline int quickPlaySeasonIndex = 0;
    static inline int quickPlaySketchbookIndex = 0;
    static inline int quickPlayLevelIndex = 0;
    // Set once a round or a finished level has placed the position: a hub created after that
    // (panels wake when first shown) keeps it instead of taking the current level again.
    static inline bool quickPlayRecorded = false;

    static void SetQuickPlay();
    static void IncrementQuickPlay();
    // Back to the start of a run: position 0, nothing recorded.
    static void ResetQuickPlay();
    // Display number of the quick-play level (its number within its season).
    static int QuickPlayLevel();
    void ToggleAnims(bool _on);
    // While an overlay (the settings) covers the hub, its entries take no taps.
    lark::CanvasGroup* entriesGroup = nullptr;
    void SetCovered(bool _covered);
    void BtnOpenCurrentLevel();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void ScheduleNextAnim();
    void Refresh();
};

// --- seasons -----------------------------------------------------------------------------------------

class UI_SeasonButton : public lark::Component {
    LARK_COMPONENT(UI_SeasonButton)
public:
    std::vector<MenuLocText*> titleText;
    std::vector<lark::GameObject*> comingSoonText;
    std::vector<lark::GameObject*> playButtons;
    float animScale = 1;
    lark::GameObject* upperAnimHolder = nullptr;
    lark::GameObject* lowerAnimHolder = nullptr;
    lark::GameObject* cardArt = nullptr;  // the card's own art, hidden while a season's art is shown
    std::string comingSoonAnim;           // template file
    lark::GameObject* CurrentAnim = nullptr;
    lark::GameObject* lockIcon = nullptr;
    lark::UIImage* cardImage = nullptr;
    int currentIndex = 0;
    bool comingSoonDisplay = false;

    void Init(int _index);
    void SetComingSoon(int _index);
    void BtnSelect();
    void Fields(lark::FieldVisitor& _v) override;

private:
    void SpawnAnim(const std::string& _template, int _index);
};

class PNL_SeasonSelect : public lark::Component {
    LARK_COMPONENT(PNL_SeasonSelect)
public:
    static inline PNL_SeasonSelect* Inst = nullptr;
    static inline int SelectedIndex = 0;

    ScrollSnap* scroll = nullptr;
    lark::GameObject* seasonButtonPrefab = nullptr;  // a UI_SeasonButton, kept inactive
    lark::RectTransform* buttonHolder = nullptr;
    lark::HorizontalLayoutGroup* gridLayout = nullptr;
    float nextSeasonDelay = 0.5f;
    std::vector<UI_SeasonButton*> currentButtons;
    float buttonWidth = 760;

    void UpdateSeasons();
    void SetActiveBook(int _index);
    void BtnNext() { BtnNext(false); }
    void BtnNext(bool _force);
    void BtnPrev();
    void NextSeason();
    void OpenSeason(int _index);
    void OpenCurrentSeason();
    void ToggleAnims(bool _on);
    bool ScrollOn() const;
    void SetScrollOn(bool _on);

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// --- sketchbooks -------------------------------------------------------------------------------------

class UI_SketchbookButton : public lark::Component {
    LARK_COMPONENT(UI_SketchbookButton)
public:
    lark::Animator* anim = nullptr;  // "Locked", "Unlocked", "Unlock"
    lark::GameObject* scaleTransform = nullptr;
    lark::UIImage* chapterImage = nullptr;
    lark::GameObject* chapterArt = nullptr;  // the card's own art, shown while there is no cover
    lark::UIImage* bgImage = nullptr;
    lark::UIImage* shadowImage = nullptr;
    lark::UIImage* frameImage = nullptr;
    std::vector<lark::UIText*> levelTexts;
    lark::UIText* starsEarnedText = nullptr;
    lark::UIText* starsRequredText = nullptr;
    // "Collect 4 more ★ to open": the stars still needed, in rich text.
    UILocLabelTextMesh* starsNeededLabel = nullptr;
    lark::GameObject* comingSoonState = nullptr;
    float minScale = 0.75f;
    float minScaleDistance = 400;
    int sketchbookIndex = 0;

    // The scale for a button this far (canvas units) from the carousel's centre.
    static float ScaleForDistance(float _x, float _minScale, float _minScaleDistance);

    void SetFields(int _index);
    void BtnSelect();
    void Update() override;
    void Fields(lark::FieldVisitor& _v) override;
};

class PNL_SketchbookSelect : public lark::Component {
    LARK_COMPONENT(PNL_SketchbookSelect)
public:
    static inline PNL_SketchbookSelect* Inst = nullptr;
    static inline bool lockedPopupShown = false;

    ScrollSnap* scroll = nullptr;
    lark::GameObject* sketchbookButtonPrefab = nullptr;
    lark::RectTransform* buttonHolder = nullptr;
    lark::HorizontalLayoutGroup* gridLayout = nullptr;
    lark::GameObject* unlockNowButton = nullptr;
    float nextBookDelay = 0.5f;
    float unlockDelay = 0.5f;
    std::vector<UI_SketchbookButton*> currentButtons;
    int currentIndex = 0;
    float buttonWidth = 620;

    void UpdateBooks();
    void SetActiveBook(int _index);
    void BtnNext() { BtnNext(false); }
    void BtnNext(bool _force);
    void BtnPrev();
    void NextBook();
    void BtnManuallyUnlock();
    void BtnUnlockAll();
    void Refresh();
    bool ScrollOn() const;
    void SetScrollOn(bool _on);
    // The carousel is not still (moving, snapping or frozen for an animation).
    bool ScrollerBusy() const;

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    lark::Routine UnlockCr(bool _unlock);
    lark::RoutineHandle unlockRoutine_;
};

// --- levels ------------------------------------------------------------------------------------------

class UI_LevelButton : public lark::Component {
    LARK_COMPONENT(UI_LevelButton)
public:
    lark::UIText* buttonText = nullptr;
    lark::UIImage* screenshotImage = nullptr;
    lark::UIImage* characterImage = nullptr;
    std::vector<lark::GameObject*> starFills;
    std::vector<lark::GameObject*> lockedStateObjects;
    std::vector<lark::GameObject*> unlockedStateObjects;
    int LevelIndex = 0;

    virtual void Init(int _levelIndex);
    void BtnPlayLevel();
    void BtnUnlock();
    void Fields(lark::FieldVisitor& _v) override;

protected:
    // The level's picture, drawn from its template, and its environment's character.
    void ShowLevelArt(const std::string& _levelPath);

private:
    // A locked level says so: its lock shakes and a blip plays.
    void ShakeLock();
    struct Shake {
        lark::RoutineHandle routine;
        lark::RectTransform* lock = nullptr;
        lark::Vec2 rest{};
    };
    lark::RunState<Shake> shake_;
};

class PNL_LevelSelect : public lark::Component {
    LARK_COMPONENT(PNL_LevelSelect)
public:
    static inline PNL_LevelSelect* Inst = nullptr;
    static constexpr int NumButtonsDefault = 6;
    static constexpr int NumButtonsIpad = 4;

    lark::GameObject* levelButtonPrefab = nullptr;
    lark::GameObject* levelButtonHolder = nullptr;
    lark::GameObject* leftButton = nullptr;
    lark::GameObject* rightButton = nullptr;
    lark::GameObject* unlockButton = nullptr;
    lark::UIText* totalStarsText = nullptr;
    MenuLocText* titleText = nullptr;
    std::vector<UI_LevelButton*> LevelButtonInstances;
    int currentPage = 0;

    // Buttons per page for the screen now.
    int ButtonsPerPage() const;
    int LastPage() const;
    void UpdateLevels();
    void GoToNextIncomplete();
    void GoToCurrent();
    void PageUp();
    void PageDown();
    void BtnManuallyUnlock();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void ArrangeGrid(int _perPage);
    lark::Vec2 laidOutFor_{0, 0};
};

// --- settings and currency -------------------------------------------------------------------------

class PNL_Settings : public lark::Component {
    LARK_COMPONENT(PNL_Settings)
public:
    static inline PNL_Settings* Inst = nullptr;
    MenuLocText* languageName = nullptr;
    LocalisedURLOpener* privacyPolicyLink = nullptr;
    LocalisedURLOpener* termsOfServiceLink = nullptr;
    lark::UISlider* soundSlider = nullptr;  // the player's levels, beside the mute buttons
    lark::UISlider* musicSlider = nullptr;

    void BtnToggleSoundMute();
    void BtnToggleMusicMute();
    void SliderSoundVolume(float _volume);
    void SliderMusicVolume(float _volume);
    void BtnNextLanguage();
    void BtnPrevLanguage();
    void BtnPrivacyPolicy();
    void BtnTermsOfService();
    void BtnClose();
    void CheckSeasonSelect();

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    // The sliders show the stored levels.
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;
};

class PNL_Currency : public lark::Component {
    LARK_COMPONENT(PNL_Currency)
public:
    static inline PNL_Currency* Inst = nullptr;
    lark::GameObject* coinIcon = nullptr;
    lark::GameObject* hintIcon = nullptr;
    lark::GameObject* starDisplay = nullptr;
    lark::GameObject* hintDisplay = nullptr;
    lark::GameObject* flyoutContainer = nullptr;

    void BtnAddCurrency();

    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;
};

// A screen that a later part of the game builds: until then its entries show "Coming soon!".
class PNL_ComingSoon : public lark::Component {
    LARK_COMPONENT(PNL_ComingSoon)
public:
    void BtnClose();
};

}  // namespace Larkmoor
