#include "app/GameScreens.h"

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/camera/MainCam.h"
#include "game/core/Game.h"
#include "game/daily/PNL_DailyChallenges.h"
#include "game/minigames/MinigameScreens.h"
#include "game/notifications/LocalNotificationsManager.h"
#include "game/offers/Offers.h"
#include "game/pencils/PNL_PencilSelect.h"
#include "game/rewards/BackKeyRules.h"
#include "game/rewards/EorScreen.h"
#include "game/rewards/PNL_EOR.h"
#include "game/rewards/PNL_Jackpot.h"
#include "game/round/RoundLinks.h"
#include "game/scratchie/ScratchieScreen.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/hud/HudScreen.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/hud/SaveNotice.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/menus/PopupScreen.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"

namespace larkmoor_app {

using namespace Larkmoor;

namespace {

// The menus' paper covers the world; while a level (or its death scene) is on screen it steps
// aside.
class PaperBehindMenus : public lark::Component {
    LARK_COMPONENT(PaperBehindMenus)
public:
    lark::GameObject* paper = nullptr;
    void LateUpdate() override {
        const PanelManager* m = PanelManager::Instance;
        if (!paper || !m) return;
        // A death scene hides the HUD but plays in the world.
        const bool deathScene = Game::CurrentDeathScene && Game::CurrentDeathScene->activeInHierarchy();
        bool levelShowing =
            m->IsScreenEnabled(PanelID::HUD) || m->IsScreenEnabled(PanelID::EOR) || deathScene;
        if (paper->activeSelf() == levelShowing) paper->SetActive(!levelShowing);
    }
};

// The banner advert's strip along the bottom: the screens are laid out above it and the
// bottom viewport bar fills it (in the level's colours) behind the advert.
class BannerRoom : public lark::Component {
    LARK_COMPONENT(BannerRoom)
public:
    lark::RectTransform* bottomBar = nullptr;
    void LateUpdate() override {
        auto* canvas = GetComponent<lark::Canvas>();
        lark::UISystem* ui = lark::UISystem::Current();
        if (!canvas || !ui) return;
        const lark::Vec2 screen = ui->ScreenSize();
        canvas->bottomInset = AdManager::BannerRoom(screen);
        if (!bottomBar) return;
        const float scale = canvas->ScaleFor({screen.x, std::max(1.0f, screen.y - canvas->bottomInset)});
        bottomBar->sizeDelta.y = canvas->bottomInset / scale;
        bottomBar->gameObject()->SetActive(canvas->bottomInset > 0);
    }
};

// On a screen wider than the stage, the bars at the sides cover the world beyond it: every
// screen shape plays the same stage, and nobody draws where the level has nothing.
class StageSideBars : public lark::Component {
    LARK_COMPONENT(StageSideBars)
public:
    lark::RectTransform* left = nullptr;
    lark::RectTransform* right = nullptr;
    void LateUpdate() override {
        auto* canvas = GetComponent<lark::Canvas>();
        lark::UISystem* ui = lark::UISystem::Current();
        if (!canvas || !ui || !left || !right) return;
        const lark::Vec2 screen = ui->ScreenSize();
        const float side = MainCam::Inst ? MainCam::Inst->StageOnScreen().x : 0;
        const float width =
            side / canvas->ScaleFor({screen.x, std::max(1.0f, screen.y - canvas->bottomInset)});
        for (lark::RectTransform* bar : {left, right}) {
            bar->sizeDelta.x = width;
            if (bar->gameObject()->activeSelf() != (side >= 1)) bar->gameObject()->SetActive(side >= 1);
        }
    }
};

lark::UIImage* BuildSideBar(lark::Scene& _scene, lark::GameObject* _parent, const char* _name, float _edge) {
    lark::GameObject* o = _scene.CreateObject(_name, _parent);
    auto* rt = o->AddComponent<lark::RectTransform>();
    rt->anchorMin = {_edge, 0};
    rt->anchorMax = {_edge, 1};
    rt->pivot = {_edge, 0.5f};
    rt->sizeDelta = {0, 0};
    auto* image = o->AddComponent<lark::UIImage>();
    image->color = MenuStyle::Current().paper;
    o->SetActive(false);
    return image;
}

// Letterbox bars at the screen's edges, coloured for the level's environment; the bottom one
// is the banner's room, the side ones frame the stage on wide screens (under every screen, so
// the HUD's buttons stay on top). Metro, Outdoor, Construction, Medieval, Space, Winter,
// FourthJuly.
lark::RectTransform* BuildViewportBars(lark::Scene& _scene, lark::GameObject* _canvas) {
    lark::GameObject* o = _scene.CreateObject("ViewportBars", _canvas);
    o->AddComponent<lark::RectTransform>()->Stretch();
    auto* bars = o->AddComponent<ViewportBars>();
    bars->colorPerEnvironment = {{0.80f, 0.80f, 0.78f, 1}, {0.78f, 0.84f, 0.72f, 1}, {0.86f, 0.80f, 0.66f, 1},
                                 {0.80f, 0.76f, 0.70f, 1}, {0.26f, 0.25f, 0.36f, 1}, {0.82f, 0.87f, 0.92f, 1},
                                 {0.84f, 0.78f, 0.82f, 1}};
    lark::GameObject* bottom = _scene.CreateObject("Bottom", o);
    auto* rt = bottom->AddComponent<lark::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, 0};
    auto* image = bottom->AddComponent<lark::UIImage>();
    image->color = MenuStyle::Current().paper;
    image->raycastTarget = false;
    lark::GameObject* sides = _scene.CreateObject("StageSides", _canvas);
    sides->AddComponent<lark::RectTransform>()->Stretch();
    sides->transform().SetSiblingIndex(0);
    lark::UIImage* left = BuildSideBar(_scene, sides, "Left", 0);
    lark::UIImage* right = BuildSideBar(_scene, sides, "Right", 1);
    auto* sizer = _canvas->AddComponent<StageSideBars>();
    sizer->left = left->GetComponent<lark::RectTransform>();
    sizer->right = right->GetComponent<lark::RectTransform>();
    bars->barRenderers = {image, left, right};
    bottom->SetActive(false);
    return rt;
}

bool quitRequested = false;
void ConnectMenuServices(const std::string& dataDir) {
    MenuServices& s = MenuServices::Get();
    s.dataDir = dataDir;
    s.firstInteraction = [] { AnalyticsManager::CheckFirstInteraction(); };
    s.designEvent = [](const std::string& e) { AnalyticsManager::SendGameAnalyticEvent(e); };
    s.showBanner = [] {
        if (AdManager::Inst) AdManager::Inst->SetBannerShown(true);
    };
    s.showRewarded = [](const std::string& placement, std::function<void()> onRewarded) {
        if (AdManager::Inst) AdManager::Inst->ShowRewardedAd(placement, std::move(onRewarded));
    };
    s.quit = [] { quitRequested = true; };
    s.registerNotifications = [] { LocalNotificationsManager::OptIn(); };
}

// The round flow and the in-level screens reach the menus through these: the hub's quick-play
// position follows the levels played, the season select steps on after the last level of a
// season, the level select opens on the page of the level left, the currency bar's stars.
void ConnectMenuLinks() {
    RoundLinks::Hooks& round = RoundLinks::hooks();
    round.recordQuickPlay = [] { PNL_GameSelect::SetQuickPlay(); };
    round.seasonSelectNextSeason = [] {
        if (PNL_SeasonSelect::Inst) PNL_SeasonSelect::Inst->NextSeason();
    };
    ScreenLinks::advanceQuickPlay = [] { PNL_GameSelect::IncrementQuickPlay(); };
    ScreenLinks::goToCurrentLevelPage = [] {
        if (PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->GoToCurrent();
    };
    ScreenLinks::setCurrencyStarsShown = [](bool _shown) {
        if (PNL_Currency::Inst && PNL_Currency::Inst->starDisplay)
            PNL_Currency::Inst->starDisplay->SetActive(_shown);
    };
    // The navigation bar over the end-of-round screen.
    PNL_Nav::hooks.eorActive = [] { return PNL_EOR::Active; };
    PNL_Nav::hooks.toggleAnims = [menus = PNL_Nav::hooks.toggleAnims](PanelID _id, bool _on) {
        if (_id == PanelID::EOR) {
            if (PNL_EOR::Inst) PNL_EOR::Inst->ToggleAnims(_on);
        } else if (menus) {
            menus(_id, _on);
        }
    };
}

// The cover that level changes fade through, over every screen; the eraser tutorial darkens
// the game with it. Last under the canvas, so it is drawn on top.
void BuildScreenFader(lark::Scene& _scene, lark::GameObject* _canvas) {
    lark::GameObject* o = _scene.CreateObject("ScreenFader", _canvas);
    o->AddComponent<lark::RectTransform>()->Stretch();
    o->AddComponent<lark::CanvasGroup>()->alpha = 0;
    auto* cover = o->AddComponent<lark::UIImage>();
    cover->color = {0.17f, 0.15f, 0.2f, 1};  // graphite, never pure black
    o->AddComponent<Fader>();                // finds the group on its object when it wakes
}

}  // namespace

bool QuitRequested() {
    return quitRequested;
}

lark::GameObject* BuildGameScreens(lark::Scene& scene, const std::string& assetRoot,
                                   const std::string& dataDir) {
    quitRequested = false;
    ConnectMenuServices(dataDir);
    lark::GameObject* root =
        BuildMenuCanvas(scene, nullptr, MenuStyle::Load(assetRoot), MenuLayout::Load(assetRoot));
    ConnectMenuLinks();  // after the menus set their own

    BuildHud(scene, root);
    BuildEor(scene, root);
    {
        MenuKit minigameKit(scene, MenuStyle::Current());
        BuildMinigameScreens(minigameKit, root, assetRoot, dataDir);
    }
    BuildJackpot(scene, root);
    BuildScratchie(scene, root);
    BuildPencilSelect(scene, root);
    BuildDailyChallenges(scene, root);

    Panel* popupPanel = CreatePanel(scene, root, PanelID::Popups, "Popups");
    auto* popups = popupPanel->gameObject()->AddComponent<PopupWindowUI>();
    popups->popupPanel = popupPanel->gameObject();
    MenuKit kit(scene, MenuStyle::Current());
    BuildPopupLayouts(kit, popupPanel->gameObject(), *popups);
    BuildOffers(scene, popupPanel->gameObject());
    PlaceFreePenPicture(popupPanel->gameObject());
    BuildAdUnavailableOverlay(scene, popupPanel->gameObject());
    root->GetComponent<PanelManager>()->popupController = popups;
    BuildScreenFader(scene, root);
    BuildScreenCover(scene, root);  // a flash shows over the fade
    BuildSaveNotice(scene, root);   // over every screen

    root->AddComponent<PaperBehindMenus>()->paper = root->FindDescendant("Paper");
    root->AddComponent<BannerRoom>()->bottomBar = BuildViewportBars(scene, root);
    if (Game::Inst) {
        InstallBackKeyRules(*Game::Inst);
        InstallMinigameBackKeys(*Game::Inst);
        InstallScratchieBackKey(*Game::Inst);
    }
    root->SetActive(true);
    return root;
}

}  // namespace larkmoor_app
