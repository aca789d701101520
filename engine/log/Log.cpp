/*
 * Turns each message into one LogEntry and passes it, before returning, to the registered sinks in
 * the order they were added. The level-named calls and both Exception overloads end in Log::Write;
 * with no sink registered the entry is dropped. Console and file sinks share Format, so a layout
 * change there alters both.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/scene/Object.h"

namespace Engine {

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Information:
            return "information";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "unknown";
}

std::vector<std::shared_ptr<LogSink>>& Log::Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}

void Log::Write(LogLevel level, std::string text, const Object* context) {
    // The path is copied as text now, so a sink can keep the entry after the object is gone.
    LogEntry entry{level, std::move(text), context ? context->Path() : std::string()};
    // A sink may add or remove sinks while writing; walk a copy.
    auto sinks = Sinks();
    // The copy shares ownership: a sink removed during this loop stays alive and still gets this
    // entry, while one added gets only later entries.
    for (auto& sink : sinks) sink->Write(entry);
}

void Log::Information(std::string text, const Object* context) {
    Write(LogLevel::Information, std::move(text), context);
}
void Log::Warning(std::string text, const Object* context) {
    Write(LogLevel::Warning, std::move(text), context);
}
void Log::Error(std::string text, const Object* context) {
    Write(LogLevel::Error, std::move(text), context);
}
void Log::Exception(const std::exception& error, const Object* context) {
    Write(LogLevel::Exception, error.what(), context);
}
// `error` must not be null, since rethrowing a null exception_ptr is undefined.
void Log::Exception(std::exception_ptr error, const Object* context) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e, context);
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception", context);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { Sinks().push_back(std::move(sink)); }
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = Sinks();
    // Drops every registration of this pointer, so a sink added twice goes completely; an unknown
    // one changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::ClearSinks() { Sinks().clear(); }

bool CaptureSink::Contains(LogLevel level, std::string_view textPart) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(textPart) != std::string::npos;
    });
}

static std::string Format(const LogEntry& entry) {
    std::string line = "[" + std::string(ToString(entry.level)) + "] " + entry.text;
    if (!entry.contextPath.empty()) line += " (" + entry.contextPath + ")";
    return line;
}

void ConsoleSink::Write(const LogEntry& entry) {
    // Relies on the enum's numeric order: a minimum of Error (2) drops Warning (1) and passes
    // Exception (3).
    if (entry.level < _minimum) return;
    std::fprintf(stderr, "%s\n", Format(entry).c_str());
}

struct FileSink::File {
    std::ofstream stream;
};

FileSink::FileSink(const std::string& path) : _file(std::make_unique<File>()) {
    _file->stream.open(path, std::ios::out | std::ios::app);
    if (!_file->stream) throw std::runtime_error("cannot open log file " + path);
}
// Defaulted here because unique_ptr needs the complete File type to delete it.
FileSink::~FileSink() = default;

void FileSink::Write(const LogEntry& entry) {
    _file->stream << Format(entry) << '\n';
    // Flushing per entry hands each line to the system at once, so a later crash of the process
    // does not lose it.
    _file->stream.flush();
}

}  // namespace Engine
