/*
 * Turns the command line into an Options value, or into one message about the first thing wrong
 * with it. ParseOptions reads the arguments from left to right, with TextFlag naming the field for
 * plain text options and ParseInt guarding the numeric ones. Rules that involve several options,
 * or names known elsewhere, are checked after the loop, so the order of the options does not
 * matter to them. ParseNow is used there to check the start time and hands the parsed parts to
 * other callers.
 */
#include "app/Options.h"

#include "app/ScreenTour.h"
#include "game/ui/panels/PanelID.h"

#include <cstdlib>
#include <string_view>

namespace larkmoor_app {

namespace {
// Accepts base 10 text that is used up to its last character and lies in min to max, both
// included. "12a" stops at the letter and fails; an empty string fails because end has not moved
// from s. Leading blanks and a plus sign pass, as strtoll allows them. On failure out is left as
// it was.
bool ParseInt(const char* s, long long min, long long max, long long& out) {
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (!end || *end != '\0' || end == s || v < min || v > max) return false;
    out = v;
    return true;
}
// Flags that take one text value, and where it goes.
std::string Options::*TextFlag(std::string_view flag) {
    // Each row pairs a flag with a pointer to the member that receives its text, so a new text
    // option needs a field, a row here and its lines in HelpText, but no branch in ParseOptions.
    static const struct {
        std::string_view flag;
        std::string Options::*slot;
    } flags[] = {
        {"--data-dir", &Options::dataDir},
        {"--assets", &Options::assets},
        {"--report", &Options::report},
        {"--input", &Options::input},
        {"--record", &Options::record},
        {"--screenshot", &Options::screenshot},
        {"--export-save", &Options::exportSave},
        {"--import-save", &Options::importSave},
        {"--language", &Options::language},
        {"--ads", &Options::ads},
        {"--level", &Options::level},
        {"--show-screen", &Options::screen},  // the older name of --screen
        {"--check-layout", &Options::checkLayout},
        {"--screen", &Options::screen},
        {"--popup", &Options::popup},
        {"--now", &Options::now},
    };
    // The whole argument must match, so a form such as --level=0:0:0 is not found.
    for (const auto& f : flags)
        if (f.flag == flag) return f.slot;
    // A null member pointer tests as false, which lets ParseOptions go on to the remaining
    // branches.
    return nullptr;
}

// Every fourth year, except full centuries that 400 does not divide: 2024 and 2000 are leap years,
// 2100 is not.
bool IsLeap(int _year) {
    return (_year % 4 == 0 && _year % 100 != 0) || _year % 400 == 0;
}

}  // namespace

// Checks the shape first, then the ranges, then the day against its month. "2024-02-29T08:30"
// gives 2024, 2, 29, 8 and 30, while the same day in 2023 gives nothing.
std::optional<LocalStart> ParseNow(const std::string& _text) {
    // Exactly 16 characters: digits in fixed places, '-', 'T' and ':' between them.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd";
    // The equal length lets the loop below index both strings with the same i.
    if (_text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = _text[i];
        // A 'd' in the shape asks for a digit; any other character there must appear as it is,
        // including the capital T.
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
    }
    // The shape has already proved these pieces to be digits, so stoi cannot throw here, and a
    // leading zero as in "08" is still read as base 10.
    auto num = [&](size_t _at, size_t _len) { return std::stoi(_text.substr(_at, _len)); };
    LocalStart t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2)};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be in range before it indexes kDays below. Digits alone cannot give a
    // negative number, so hour and minute need only their upper limits.
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59)
        return std::nullopt;
    // February 2024 gets 28 + 1 = 29 days, so the 29th passes and the 30th is refused.
    const int days = kDays[t.month - 1] + (t.month == 2 && IsLeap(t.year) ? 1 : 0);
    if (t.day > days) return std::nullopt;
    return t;
}

// One string constant, joined by the compiler from the lines below, so the caller has nothing to
// free. Nothing ties it to the parser: option names, defaults, the list of screens and counts such
// as the eight window sizes of kTourSizes have to be kept in step by hand.
const char* HelpText() {
    return "Usage: larkmoor [options]\n"
           "\n"
           "Runs Larkmoor in a window, or headless for tests and scripts.\n"
           "\n"
           "  --headless               no window, no sound; a fixed 1/60 s per frame\n"
           "  --frames N               stop after N frames (headless default: until the\n"
           "                           --input script ends, plus one second; else 600)\n"
           "  --seed N                 seed of the game's random source (default 1)\n"
           "  --data-dir DIR           where the saved settings live (default:\n"
           "                           $XDG_DATA_HOME/larkmoor or ~/.local/share/larkmoor)\n"
           "  --assets DIR             the content root (default: the shipped assets)\n"
           "  --input FILE             replay a pointer script (see README)\n"
           "  --record FILE            record this session's pointer input as a script\n"
           "  --report FILE            write the observable state as JSON at the end (its\n"
           "                           sections, colourIt and drawIn among them: README)\n"
           "  --screenshot FILE        write the last frame as PNG\n"
           "  --screenshot-every N DIR write every Nth frame as DIR/frame_NNNNNN.png\n"
           "  --size WxH               the screen size in pixels (default 480x800; a window\n"
           "                           opens at the size it had when the game last closed)\n"
           "  --fullscreen             fill the desktop (F11 or Alt+Enter switch in a window)\n"
           "  --level S:B:L            enter season S, sketchbook B, level L (0-based) at once;\n"
           "                           physics waits for the first line, as in the game\n"
           "  --screen NAME            open the screen NAME at once, reached as a player would,\n"
           "                           on a fresh or given data folder: title, hub, seasons,\n"
           "                           sketchbooks, levels, settings, minigames, colourit_select,\n"
           "                           colourit, drawin_select, drawin, hud, eor_animations,\n"
           "                           eor_rating, eor_finished, popup_quit, popup_hintstore,\n"
           "                           popup_freehints, popup_seasonunlock, popup_whatsnew,\n"
           "                           popup_credits, popup_nocoins, popup_okay, popup_yesno,\n"
           "                           popup_ftuedrawin, or a panel's name (MainMenu, Settings,\n"
           "                           PencilSelect, Jackpot, Scratchie, ...) or number; the\n"
           "                           in-level screens use --level, else 0:0:0. An --input\n"
           "                           script's frame 1 is the first once it shows; headless, one\n"
           "                           frame is then drawn (more with --frames or a script)\n"
           "  --popup NAME             show the popup NAME once the game is up (CoinBoost,\n"
           "                           NoCoins, FreeHints, FreePen, Rate, Notifications,\n"
           "                           Feedback, Quit, ...)\n"
           "  --now YYYY-MM-DDTHH:MM   start the game's local clock at that time; it then runs\n"
           "                           with the frames (1/60 s each headless)\n"
           "  --draw-hint              once the level shows, draw its first hint line with\n"
           "                           the pointer (a press, a drag at a finger's pace, a release)\n"
           "  --draw-hints             the same each time a level is shown again (the next one, a replay)\n"
           "  --language NAME          the language: English, French, ..., Japanese, Thai,\n"
           "                           Arabic, or a locale such as ja_JP (default: the\n"
           "                           player's choice, else the environment's locale)\n"
           "  --show-screen NAME       the same as --screen NAME\n"
           "  --check-layout FILE      lay every screen out at eight window sizes in all 13\n"
           "                           languages, check that every control is on screen, no\n"
           "                           two overlap, every label fits its box; write the\n"
           "                           problems as JSON and exit 1 when there are any\n"
           "  --ui-gallery             show every control and widget (F2 or L, or the\n"
           "                           script line 'key language', switches the language)\n"
           "  --ads none|instant|normal  adverts: none available, over at once, or the full\n"
           "                           house screen with its countdown (default: normal in a\n"
           "                           window, instant headless; or ads.json in the data folder)\n"
           "  --export-save FILE       write every saved key with its type and value as JSON\n"
           "  --import-save FILE       check such a file, then replace the saved progress\n"
           "  --check-content          check every content file below --assets (or the shipped\n"
           "                           content), print each problem with its file and place,\n"
           "                           and exit non-zero if there is any\n"
           "  --lab check S:B:L|all    the level lab, headless, a game per level at a time on\n"
           "                           every core: each level's hint wins with 3 stars, a short\n"
           "                           stroke far from the action does not win, without\n"
           "                           protection the character dies or is stopped, and the\n"
           "                           level fits phone and tablet views; a line per level,\n"
           "                           exit 1 if any fails (daily challenge levels too)\n"
           "  --lab solve S:B:L|all    search each level for a win without its hint (one or\n"
           "                           two straight or bent strokes, refined on the best);\n"
           "                           prints found, the least lead, and how often random\n"
           "                           strokes win\n"
           "  --lab sheet DIR          a contact sheet PNG per sketchbook and an index.html of\n"
           "                           every level with its lab figures, written into DIR\n"
           "  --budget N               strokes tried per level by --lab solve (default 160)\n"
           "  --jobs N                 games the lab runs at once (default: one per core)\n"
           "  --quiet                  only errors on the terminal\n"
           "  --verbose                information lines too (default: warnings and errors)\n"
           "  --version                print the version and exit\n"
           "  --help                   print this help and exit\n";
}

// Returns at the first problem and gives up what was read so far. An option given twice keeps its
// last value. --help and --version only set a flag, so a mistake elsewhere on the line is still
// reported as an error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    // Returning the empty result from here lets each check end in a single return statement. The
    // caller may pass a null error when it does not want the text.
    auto fail = [&](const std::string& what) -> std::optional<Options> {
        if (error) *error = what;
        return std::nullopt;
    };
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It returns null at the end of the line. The argument is taken whatever it looks
        // like: in "--report --quiet" the second word becomes the report's file name.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)flag;
            return argv[++i];
        };
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--ui-gallery") {
            o.uiGallery = true;
        } else if (a == "--draw-hint") {
            o.drawHint = true;
        } else if (a == "--draw-hints") {
            // Drawing at every level includes drawing at the first, so both flags are set.
            o.drawHint = o.drawHintEveryLevel = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (std::string Options::*slot = TextFlag(a)) {
            const char* v = value(argv[i]);
            // The view a still points at the option's own text, although i may have moved on to
            // its value.
            if (!v) return fail(std::string(a) + " needs a value");
            // An empty value is stored like any other, but the checks after the loop treat an
            // empty field as an option that was not given.
            o.*slot = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            // The upper limit keeps the number within an int, so the cast below loses nothing.
            // Zero frames are allowed.
            if (!v || !ParseInt(v, 0, 100000000, n)) return fail("--frames needs a whole number of frames");
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            const char* v = value("--seed");
            // Negative seeds are refused, so the cast to an unsigned type keeps the number as
            // typed.
            if (!v || !ParseInt(v, 0, INT64_MAX, n)) return fail("--seed needs a non-negative whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--screenshot-every") {
            const char* v = value("--screenshot-every");
            // N must be at least 1. It is taken before the folder: in "--screenshot-every 10 out"
            // the first call yields "10" and the second "out".
            if (!v || !ParseInt(v, 1, 1000000, n)) return fail("--screenshot-every needs N (frames) and DIR");
            o.screenshotEvery = static_cast<int>(n);
            const char* dir = value("--screenshot-every");
            if (!dir) return fail("--screenshot-every needs N (frames) and DIR");
            o.screenshotDir = dir;
        } else if (a == "--lab") {
            const char* mode = value("--lab");
            // The target is asked for only when there was a mode, so one null test covers both
            // missing values. The mode's own name is checked after the loop.
            const char* target = mode ? value("--lab") : nullptr;
            if (!target) return fail("--lab needs a mode and what it works on, e.g. --lab check all");
            o.labMode = mode;
            o.labTarget = target;
        } else if (a == "--budget") {
            const char* v = value("--budget");
            // Unlike --frames, this and --jobs refuse 0.
            if (!v || !ParseInt(v, 1, 1000000, n)) return fail("--budget needs a whole number of strokes");
            o.budget = static_cast<int>(n);
        } else if (a == "--jobs") {
            const char* v = value("--jobs");
            if (!v || !ParseInt(v, 1, 1024, n)) return fail("--jobs needs a whole number of games");
            o.jobs = static_cast<int>(n);
        } else if (a == "--size") {
            const char* v = value("--size");
            // A missing value becomes an empty string, which has no 'x' and so ends in the same
            // message as a malformed size.
            std::string s = v ? v : "";
            auto x = s.find('x');
            long long w = 0, h = 0;
            // "480x800" splits at the first 'x' into 480 and 800, each from 64 to 8192. "480x"
            // fails on its empty second half, and "480x800x2" because "800x2" is not a whole
            // number.
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), 64, 8192, w) ||
                !ParseInt(s.substr(x + 1).c_str(), 64, 8192, h))
                return fail("--size needs WIDTHxHEIGHT, e.g. 480x800");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            // Tells a size that was asked for from the default one, even when the numbers are the
            // same.
            o.sizeGiven = true;
        } else {
            return fail("unknown option '" + std::string(a) + "' (see --help)");
        }
    }
    // Empty means the option was not given, here and in the checks below.
    if (!o.ads.empty() && o.ads != "none" && o.ads != "instant" && o.ads != "normal")
        return fail("--ads takes none, instant or normal");
    if (!o.exportSave.empty() && !o.importSave.empty())
        return fail("--export-save and --import-save go one at a time");
    // Only the validity counts here; the options keep the text itself, and whoever needs the parts
    // calls ParseNow again.
    if (!o.now.empty() && !ParseNow(o.now))
        return fail("--now wants a local date and time YYYY-MM-DDTHH:MM, not '" + o.now + "'");
    // The screen found is kept for the --level rule below, which has to know whether it lies
    // inside a level.
    const std::optional<TourScreen> screen = o.screen.empty() ? std::nullopt : FindTourScreen(o.screen);
    if (!o.screen.empty() && !screen)
        return fail("--screen: no screen '" + o.screen + "' (the screens: " + TourScreenNames() + ")");
    // Popup names are checked against the game's own ids, so a misspelt one is refused here,
    // before the options are returned.
    if (!o.popup.empty() && !Larkmoor::ParsePopupID(o.popup))
        return fail("--popup: no popup '" + o.popup + "'");
    // --level picks the level of the screens shown inside one.
    if (screen && !screen->inLevel && !o.level.empty())
        return fail(
            "--screen and --level go one at a time (but --level picks the level of hud, HUD and the "
            "eor_ screens)");
    if (o.quiet && o.verbose) return fail("--quiet and --verbose go one at a time");
    // Only the mode is checked; the target is passed on as typed, since it is a level, "all" or a
    // folder depending on the mode.
    if (!o.labMode.empty() && o.labMode != "check" && o.labMode != "solve" && o.labMode != "sheet")
        return fail("--lab takes check, solve or sheet, not '" + o.labMode + "'");
    return o;
}

}  // namespace larkmoor_app
