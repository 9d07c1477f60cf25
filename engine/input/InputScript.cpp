/*
 * Reads input scripts, plays them back and records live input in the same text format. The parser
 * turns each line into an event with a frame number and sorts the result by frame, which
 * ScriptedInputSource relies on because it only steps forward through the list. InputRecorder
 * writes one line per event through FormatInputEvent, using the words that the parser accepts, so
 * a change to the format has to be made on both sides.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lark {

// Events are appended to out, which is not cleared first. On an error the function returns false
// with the file and line in error, and events from earlier lines remain in out, unsorted.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptedEvent>& out,
                      std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Cuts the comment off before parsing, so a "#" may also follow an event on the same line.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        long long frame;
        std::string action;
        if (!(ls >> frame)) {
            // Blank and comment-only lines are skipped. "\r" counts as blank because files are
            // read in binary mode and may have Windows line endings.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return fail("expected a frame number");
        }
        if (frame < 1) return fail("frames count from 1");
        if (frame > kMaxScriptFrame) return fail("frames go up to " + std::to_string(kMaxScriptFrame));
        if (!(ls >> action)) return fail("expected down, move, up, cancel, key or focus");
        ScriptedEvent se;
        se.frame = frame;
        if (action == "key") {
            std::string key;
            if (!(ls >> key) || (key != "escape" && key != "language" && key != "fullscreen" &&
                                 key != "focus-lost" && key != "focus-gained"))
                return fail(
                    "unknown key (known: 'escape', 'language', 'fullscreen', 'focus-lost', 'focus-gained')");
            // focus-lost / focus-gained: the app sent to the back or brought forward, as 'focus'.
            const bool focus = key == "focus-lost" || key == "focus-gained";
            // "5 key focus-lost" gives the same kind of event as "5 focus lost": type Focus with
            // focused false.
            se.event.type = focus ? InputEvent::Type::Focus : InputEvent::Type::KeyDown;
            if (focus) se.event.focused = key == "focus-gained";
            // Focus words fall through to Fullscreen here, which has no effect because Input
            // handles a Focus event without looking at its key.
            se.event.key = key == "escape"     ? Key::Escape
                           : key == "language" ? Key::Language
                                               : Key::Fullscreen;
        } else if (action == "focus") {
            std::string change;
            if (!(ls >> change) || (change != "lost" && change != "gained"))
                return fail("expected 'focus lost' or 'focus gained'");
            se.event.type = InputEvent::Type::Focus;
            se.event.focused = change == "gained";
        } else if (action == "cancel") {
            // The type is not set here or for down, move and up, since a new InputEvent is already
            // a Pointer event.
            se.event.action = PointerAction::Cancel;
            if (!(ls >> se.event.pointer) || se.event.pointer < 0 || se.event.pointer > kMaxScriptPointer)
                return fail("expected cancel <pointer>");
        } else {
            if (action == "down")
                se.event.action = PointerAction::Down;
            else if (action == "move")
                se.event.action = PointerAction::Move;
            else if (action == "up")
                se.event.action = PointerAction::Up;
            else
                return fail("unknown action '" + action + "'");
            float x, y;
            if (!(ls >> se.event.pointer >> x >> y)) return fail("expected <pointer> <x> <y>");
            if (se.event.pointer < 0 || se.event.pointer > kMaxScriptPointer)
                return fail("pointers are numbered 0 to " + std::to_string(kMaxScriptPointer));
            if (!std::isfinite(x) || !std::isfinite(y)) return fail("positions must be finite numbers");
            se.event.position = {x, y};
        }
        std::string extra;
        // Anything left on the line is an error, so "3 up 0 10 20 30" is rejected rather than
        // partly read.
        if (ls >> extra) return fail("unexpected '" + extra + "'");
        out.push_back(se);
    }
    // The sort must be stable: a down and an up on the same frame have to stay in the order they
    // were written.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = path + ": cannot open the input script";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // The path doubles as the file name in the parser's error messages.
    return ParseInputScript(ss.str(), path, out, error);
}

// Gives the line without a newline, for example "12 down 0 100 50". A KeyUp would come out as a
// key press, so callers must filter it out as Write does.
std::string FormatInputEvent(int64_t frame, const InputEvent& e) {
    std::ostringstream os;
    os << frame << ' ';
    if (e.type == InputEvent::Type::Focus) {
        os << (e.focused ? "focus gained" : "focus lost");
    } else if (e.type == InputEvent::Type::Pointer && e.action == PointerAction::Cancel) {
        os << "cancel " << e.pointer;
    } else if (e.type == InputEvent::Type::Pointer) {
        const char* a = e.action == PointerAction::Down ? "down"
                        : e.action == PointerAction::Up ? "up"
                                                        : "move";
        os << a << ' ' << e.pointer << ' ' << e.position.x << ' ' << e.position.y;
    } else {
        os << (e.key == Key::Escape     ? "key escape"
               : e.key == Key::Language ? "key language"
                                        : "key fullscreen");
    }
    return os.str();
}

// The events must already be in frame order; Poll stops at the first one that lies in the future.
ScriptedInputSource::ScriptedInputSource(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

// Using <= also delivers events whose frame was skipped: with events on 3 and 5, a first poll at 5
// returns both. Each event is handed out once.
void ScriptedInputSource::Poll(int64_t frame, std::vector<InputEvent>& out) {
    while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++].event);
}

bool ScriptedInputSource::Finished(int64_t frame) const {
    // Both conditions matter: every event has been delivered, and the last frame has been reached.
    return next_ >= events_.size() && frame >= lastFrame();
}

// If the file cannot be opened, file_ stays null and Write does nothing, so the game runs on
// without a recording.
InputRecorder::InputRecorder(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (file_) std::fputs("# frame action pointer x y\n", file_);
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::Write(int64_t frame, const InputEvent& e) {
    if (!file_) return;
    // Key-ups are not part of the format; a key press is one event.
    if (e.type == InputEvent::Type::KeyUp) return;
    std::fprintf(file_, "%s\n", FormatInputEvent(frame, e).c_str());
    // Flushing after each line keeps the recording up to date on disk even if the game ends
    // abruptly.
    std::fflush(file_);
}

}  // namespace lark
