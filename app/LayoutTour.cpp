/*
 * Drives the running game to the tour's screens and checks how their controls are laid out.
 * RunLayoutCheck reaches each screen through ShowTourScreen, then changes window size, language
 * and banner around it and collects what CheckLayout finds. Those settings belong to the live
 * game, so they are put back as the loops go on. The findings go to the terminal and to a JSON
 * file, and the exit code sums them up.
 */
#include "app/LayoutTour.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/ui/LayoutCheck.h"
#include "engine/ui/UISystem.h"
#include "game/loc/LocLanguages.h"
#include "game/loc/LocManager.h"
#include "game/services/AdManager.h"
#include "game/ui/hud/ScreenKit.h"

namespace larkmoor_app {

bool ShowTourScreen(const std::string& _name, TourDriver& _driver, std::string* _error) {
    const std::optional<TourScreen> screen = FindTourScreen(_name);
    if (!screen) {
        if (_error) *_error = "no screen called '" + _name + "' (the screens: " + TourScreenNames() + ")";
        return false;
    }
    // A known name can still fail here, when the driver does not get the game to that screen.
    if (!screen->show(_driver)) {
        if (_error) *_error = "the screen '" + _name + "' could not be reached";
        return false;
    }
    return true;
}

// A reached screen is checked in each language at each size: with eight sizes and 13 languages
// that is 104 layouts, plus one more per size where the banner takes room.
int RunLayoutCheck(const std::string& _file, TourDriver& _driver, lark::UISystem& _ui, lark::Scene& _scene,
                   lark::FontLibrary& _fonts, Larkmoor::LocManager& _loc) {
    const Larkmoor::LocLanguages startLanguage = _loc.currentLanguage;
    nlohmann::json problems = nlohmann::json::array();
    nlohmann::json unreached = nlohmann::json::array();
    int layouts = 0;
    bool unbannered = false;  // the banner never came (adverts off)
    for (const TourScreen& screen : TourScreens()) {
        std::string error;
        // Drops the last size of the screen before, so that each screen is reached at the real
        // window size.
        _ui.OverrideScreenSize(std::nullopt);
        if (!ShowTourScreen(screen.name, _driver, &error)) {
            // The tour goes on with the next screen, but a single unreached one makes the exit
            // code 1.
            unreached.push_back(screen.name);
            std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
            continue;
        }
        for (const TourSize& size : kTourSizes) {
            const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
            _ui.OverrideScreenSize(
                lark::Vec2{static_cast<float>(size.width), static_cast<float>(size.height)});
            _driver.frames(1);  // what follows the window's size on its next frame does so now
            auto check = [&](Larkmoor::LocLanguages _language, float _banner) {
                ++layouts;
                for (const lark::LayoutProblem& p : lark::CheckLayout(_ui, _scene, _fonts, _banner))
                    problems.push_back({{"screen", screen.name},
                                        {"size", sizeName + (_banner > 0 ? " with the banner" : "")},
                                        {"language", std::string(Larkmoor::LocLanguageName(_language))},
                                        {"control", p.control},
                                        {"problem", p.problem}});
            };
            for (Larkmoor::LocLanguages language : Larkmoor::AllLocLanguages()) {
                // The labels must be switched after the language is set and before the check,
                // since no frame runs in between.
                _loc.SetLanguage(language);
                Larkmoor::ApplyLabelLanguage();
                check(language, 0);
            }
            // Once more with the banner advert along the bottom (in the last language).
            if (Larkmoor::AdManager* ads = Larkmoor::AdManager::Inst) {
                // Both values are saved because the check forces them on; they are restored below.
                const bool shown = Larkmoor::AdManager::bannerShowing, forced = ads->debugForceBannerOn;
                ads->debugForceBannerOn = true;
                ads->SetBannerShown(true);
                // The canvas learns its new bottom inset in a frame's update, so the layout makes
                // room for the banner only after one has run.
                _driver.frames(1);
                const float banner = Larkmoor::AdManager::BannerRoom(
                    {static_cast<float>(size.width), static_cast<float>(size.height)});
                // No room means there is nothing to lay out around. That only turns bannerChecked
                // to false in the report; it does not change the exit code.
                if (banner > 0)
                    check(_loc.currentLanguage, banner);
                else
                    unbannered = true;
                ads->SetBannerShown(shown);
                ads->debugForceBannerOn = forced;
                // Another frame lets the canvas follow the restored banner state before the next
                // size is checked.
                _driver.frames(1);
            }
        }
        // The next screen is then reached in the language the run began with.
        _loc.SetLanguage(startLanguage);
        Larkmoor::ApplyLabelLanguage();
    }
    _ui.OverrideScreenSize(std::nullopt);

    for (const auto& p : problems)
        std::fprintf(stderr, "layout: %s %s %s: %s %s\n", p["screen"].get<std::string>().c_str(),
                     p["size"].get<std::string>().c_str(), p["language"].get<std::string>().c_str(),
                     p["control"].get<std::string>().c_str(), p["problem"].get<std::string>().c_str());
    nlohmann::json screens = nlohmann::json::array();
    for (const TourScreen& s : TourScreens()) screens.push_back(s.name);
    nlohmann::json sizes = nlohmann::json::array();
    for (const TourSize& s : kTourSizes)
        sizes.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
    // The JSON library turns a braced list of pairs that each begin with a string into an object,
    // so these become named members.
    const nlohmann::json out{{"screens", screens},           {"sizes", sizes},
                             {"layoutsChecked", layouts},    {"unreached", unreached},
                             {"bannerChecked", !unbannered}, {"problems", problems}};
    std::ofstream f(_file);
    f << out.dump(2) << "\n";
    // A file that did not open leaves the stream failed through the write, so testing afterwards
    // covers that case too.
    if (!f) {
        std::fprintf(stderr, "larkmoor: cannot write the layout check to %s\n", _file.c_str());
        return 1;
    }
    return problems.empty() && unreached.empty() ? 0 : 1;
}

}  // namespace larkmoor_app
