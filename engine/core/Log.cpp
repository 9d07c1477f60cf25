/*
 * Sends each log line either to the installed sink or to stderr. Info, Warning and Error all pass
 * through Write, which reads the sink and the stderr level from function-local statics, so logging
 * works even while other static objects are being built. ScopedLogCapture swaps in its own sink
 * and puts the previous one back when it ends.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace lark {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel& StderrLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // A sink replaces stderr output and is asked before the level check, so it also gets lines
    // below that level.
    if (auto& sink = CurrentSink()) {
        sink(level, std::string(message));
        return;
    }
    if (level < StderrLevel()) return;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetStderrLevel(LogLevel level) {
    StderrLevel() = level;
}

ScopedLogCapture::ScopedLogCapture() {
    // The sink holds this object's address, so the capture must stay where it is while installed.
    previous_ = Log::SetSink([this](LogLevel level, const std::string& text) {
        lines_.push_back({level, text});
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    // Nested captures must end in reverse order, or an older sink would be put back too early.
    Log::SetSink(std::move(previous_));
}

int ScopedLogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace lark
