#pragma once
// Developer log with information, warning and error levels. Lines go to stderr and to any
// installed sink (tests capture them).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lark {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

using Sink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; returns the previous one. A null sink restores plain stderr output.
Sink SetSink(Sink sink);
// Lines below this level are dropped (stderr only; sinks always see everything).
void SetStderrLevel(LogLevel level);
}  // namespace Log

// Captures log lines for the lifetime of the object (used by tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace lark
