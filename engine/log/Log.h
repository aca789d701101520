#pragma once
// The engine log: one process-wide stream of entries at four levels, fanned out to sinks
// (console, file, trace, test capture). Main thread only, like the rest of game state.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel : int { Information = 0, Warning = 1, Error = 2, Exception = 3 };

std::string_view ToString(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Information;
    std::string text;
    // Path of the scene object or component the entry concerns ("" when none).
    std::string contextPath;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class Log {
public:
    static void Write(LogLevel level, std::string text, const Object* context = nullptr);
    static void Information(std::string text, const Object* context = nullptr);
    static void Warning(std::string text, const Object* context = nullptr);
    static void Error(std::string text, const Object* context = nullptr);
    // Writes the exception's type-independent message at exception level.
    static void Exception(const std::exception& error, const Object* context = nullptr);
    static void Exception(std::exception_ptr error, const Object* context = nullptr);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

private:
    static std::vector<std::shared_ptr<LogSink>>& Sinks();
};

// Keeps every entry in memory; tests read it back.
class CaptureSink : public LogSink {
public:
    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    bool Contains(LogLevel level, std::string_view textPart) const;
    std::vector<LogEntry> entries;
};

class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(LogLevel minimum = LogLevel::Information) : _minimum(minimum) {}
    void Write(const LogEntry& entry) override;

private:
    LogLevel _minimum;
};

class FileSink : public LogSink {
public:
    // Throws std::runtime_error naming the path when the file cannot be opened.
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void Write(const LogEntry& entry) override;

private:
    struct File;
    std::unique_ptr<File> _file;
};

// Installs a capture sink for the lifetime of the scope (tests).
class ScopedCapture {
public:
    ScopedCapture() : _sink(std::make_shared<CaptureSink>()) { Log::AddSink(_sink); }
    ~ScopedCapture() { Log::RemoveSink(_sink); }
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
    CaptureSink& operator*() { return *_sink; }
    CaptureSink* operator->() { return _sink.get(); }

private:
    std::shared_ptr<CaptureSink> _sink;
};

}  // namespace Engine
