#include "engine/log.h"

#include "state_reset.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

// One line at a time reaches the sink, whatever thread logs (a library's messages from a worker).
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

const StateReset kResetSink(StateReset::Stage::Outputs, [] {
    std::lock_guard lock(sinkMutex());
    sink() = {};
});

// The tag of engine::log lines in Android's log.
constexpr const char* kEngineTag = "GlimmerEngine";

// Hands one line to the sink, or without one to standard error.
void emit(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

// On Android, without a sink, writes the message to Android's log with its priority and tag and
// returns true; elsewhere, or with a sink, returns false and the line goes to emit.
bool toSystemLog([[maybe_unused]] LogPriority priority, [[maybe_unused]] const char* tag,
                 [[maybe_unused]] const std::string& message) {
#ifdef __ANDROID__
    if (sink()) return false;
    __android_log_write(static_cast<int>(priority), tag, message.c_str());
    return true;
#else
    return false;
#endif
}

// The format is checked against its arguments where log() and platformLog() are called.
[[gnu::format(printf, 1, 0)]] std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
    }
    return '?';
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);
    if (toSystemLog(LogPriority::Info, kEngineTag, line)) return;
    emit(line);
}

void platformLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = vformat(format, args);
    va_end(args);
    if (toSystemLog(priority, tag, message)) return;
    std::string line;
    line += priorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += message;
    emit(line);
}

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace engine
