#pragma once
// The pointer script format, one event per line:
//   <frame> down|move|up <pointer> <x> <y>
//   <frame> cancel <pointer>          the system took the touch away: no release
//   <frame> key escape|language|fullscreen
//   <frame> focus lost|gained         the window lost or regained focus
//   <frame> key focus-lost|focus-gained   the same as focus lost|gained
// Frames count from 1; x, y are screen pixels from the top-left; pointers are 0 to 9. '#'
// starts a comment. The same format is written by the recorder.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace lark {

inline constexpr int kMaxScriptPointer = 9;
inline constexpr int64_t kMaxScriptFrame = 100'000'000;  // about 19 days at 60 frames a second

struct ScriptedEvent {
    int64_t frame = 0;
    InputEvent event;
};

// Parses a script; on error returns false and sets *error to "file:line: problem".
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptedEvent>& out,
                      std::string* error);
bool LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& out, std::string* error);
std::string FormatInputEvent(int64_t frame, const InputEvent& e);

class ScriptedInputSource : public InputSource {
public:
    explicit ScriptedInputSource(std::vector<ScriptedEvent> events);
    void Poll(int64_t frame, std::vector<InputEvent>& out) override;
    bool Finished(int64_t frame) const override;
    int64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

class InputRecorder {
public:
    explicit InputRecorder(const std::string& path);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    bool ok() const { return file_ != nullptr; }
    void Write(int64_t frame, const InputEvent& e);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace lark
