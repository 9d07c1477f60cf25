#pragma once
// The command line: a public interface that testers and scripts rely on. Keep flags stable.

#include <cstdint>
#include <optional>
#include <string>

namespace larkmoor_app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool checkContent = false;
    bool quiet = false;    // errors only on stderr
    bool verbose = false;  // information lines too
    std::string dataDir;
    std::string assets;
    uint64_t seed = 1;
    int frames = -1;  // -1: until the window closes (headless: until the input ends)
    std::string report;
    std::string input;
    std::string record;
    std::string screenshot;
    int screenshotEvery = 0;
    std::string screenshotDir;
    std::string exportSave;
    std::string importSave;
    std::string language;
    std::string ads;  // none, instant or normal
    bool uiGallery = false;
    std::string level;   // S:B:L
    std::string screen;  // a screen of the tour, or a PanelID member name (or its number)
    std::string popup;   // a popup id member name, shown over the screen
    std::string now;     // YYYY-MM-DDTHH:MM, local time
    bool drawHint = false;
    bool drawHintEveryLevel = false;
    std::string checkLayout;  // the layout check's report file
    int width = 480;
    int height = 800;
    bool sizeGiven = false;  // --size, else a window takes the size it was left at
    bool fullscreen = false;
    // --lab MODE TARGET: check or solve levels (TARGET S:B:L or all), or draw the contact
    // sheets into the folder TARGET.
    std::string labMode;
    std::string labTarget;
    int budget = 0;  // --budget: candidate strokes per level for solve (0: the default)
    int jobs = 0;    // --jobs: games run at once (0: one per core)
};

// "YYYY-MM-DDTHH:MM" (a real date, hours 0-23); nullopt for anything else.
struct LocalStart {
    int year, month, day, hour, minute;
};
std::optional<LocalStart> ParseNow(const std::string& _text);

// Parses argv; on a bad command line returns nullopt and sets *error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
const char* HelpText();

}  // namespace larkmoor_app
