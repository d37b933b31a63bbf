// The logger table and its process-wide state: at most one open log.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "journal/src/gbk_text.h"
#include "journal.h"
#include "journal/src/log_file.h"
#include "journal/src/log_record.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/export_guard.h"
#include "platform/result_codes.h"
#include "journal/src/quick_format.h"
#include "journal/src/wide_format.h"

namespace journal {
namespace {

constexpr size_t kMessageArea = 4096;  // a message holds at most 4,095 characters

// The process-wide state: the open log, and the logs dropped by LOG_Get while
// another thread may still be writing through them (kept until the library
// unloads instead of being freed under a writer).
struct ProcessState {
    std::atomic<LogFile*> open{nullptr};
    std::mutex retiredLock;
    std::vector<std::unique_ptr<LogFile>> retired;
    ~ProcessState() { delete open.exchange(nullptr); }
};
constinit ProcessState g_state;
std::atomic<LogFile*>& g_open = g_state.open;

// Set when this thread's record buffer has been destroyed: records written
// later by exit handlers (a library's detach record) compose elsewhere.
thread_local bool t_bufferGone = false;

struct ThreadBuffer {
    std::string text;
    ~ThreadBuffer() { t_bufferGone = true; }
};

// The buffer a record is composed in: the thread's own, which keeps its
// capacity so that a record costs no allocation once it has grown to the
// usual size, or a buffer of its own once the thread's is gone.
class RecordBuffer {
public:
    RecordBuffer() : text_(t_bufferGone ? own_ : threadBuffer()) {}
    std::string& text() { return text_; }

private:
    static std::string& threadBuffer() {
        thread_local ThreadBuffer buffer;
        return buffer.text;
    }
    std::string own_;
    std::string& text_;
};

// No exception may leave the library: a record that cannot be composed
// (no memory for a giant dump) is dropped like one that does not fit; a
// fault of the library drops it too, but is named on stderr.
template <typename Body>
void dropOnFailure(std::string_view call, Body body) noexcept {
    platform::guardExport(call, {0, 0}, [&] {
        body();
        return 0;
    });
}

// Composes and writes a message record: `format(at)` writes the message at
// `at` (at most `bound` bytes) and returns its length, or nullopt to drop
// the record.
template <typename Format>
void writeMessage(LogFile& log, int32_t level, const char* file, const char* function, int32_t line, size_t bound,
                  Format format) {
    const HeaderTail header(log.tag(), level, optionalText(file), optionalText(function), line);
    RecordBuffer buffer;
    RecordArea area(buffer.text(), header.size() + bound + 2);
    char* const message = header.writeTo(area.body());
    const std::optional<size_t> length = format(message);
    if (!length) return;
    char* end = message + *length;
    if (*length == 0 || end[-1] != '\n') {
        std::memcpy(end, "\r\n", 2);
        end += 2;
    }
    log.write(area.record(end), platform::currentThreadId());
}

void writeMessage(LogFile& log, int32_t level, const char* file, const char* function, int32_t line,
                  std::string_view message) {
    writeMessage(log, level, file, function, line, message.size(), [&](char* at) {
        std::memcpy(at, message.data(), message.size());
        return std::optional(message.size());
    });
}

void writeDump(LogFile& log, bool withHeader, int32_t level, const char* file, const char* function, int32_t line,
               const char* title, const uint8_t* bytes, int32_t count) {
    const std::span<const uint8_t> data =
        bytes != nullptr && count > 0 ? std::span<const uint8_t>(bytes, static_cast<size_t>(count))
                                      : std::span<const uint8_t>();
    const HeaderTail header(optionalText(title), level, optionalText(file), optionalText(function), line);
    const size_t headerSize = withHeader ? header.size() : 0;
    RecordBuffer buffer;
    // The hex text may take one byte more while it is written.
    RecordArea area(buffer.text(), headerSize + hexSize(data.size()) + 1 + 2);
    char* end = withHeader ? header.writeTo(area.body()) : area.body();
    end = writeHexBytes(end, data);
    std::memcpy(end, "\r\n", 2);
    log.write(area.record(end + 2), withHeader ? std::optional(platform::currentThreadId()) : std::nullopt);
}

LogFile* openLogFor(int32_t level) {
    LogFile* log = g_open.load(std::memory_order_acquire);
    return log != nullptr && log->accepts(level) ? log : nullptr;
}

// A UTF-16 text as GBK; null stays null.
struct NarrowText {
    explicit NarrowText(const char16_t* text) : present(text != nullptr) {
        if (present) value = utf16ToGbkLenient(text);
    }
    const char* get() const { return present ? value.c_str() : nullptr; }
    bool present;
    std::string value;
};

int32_t logOpen(int32_t threshold, const char* path, const char* tag) {
    if (g_open.load() != nullptr) return 0;
    std::unique_ptr<LogFile> log;
    const int32_t rc = platform::guardExport("LOG_OPS open", {platform::kOutOfMemory, platform::kInternalError},
                                             [&] { return LogFile::open(threshold, path, tag, log); });
    if (rc != 0) return rc;
    g_open.store(log.release(), std::memory_order_release);
    return 0;
}

int32_t logClose() {
    delete g_open.exchange(nullptr);
    return 0;
}

__attribute__((format(printf, 5, 6))) int32_t logPrint(int32_t level, const char* file, const char* function,
                                                      int32_t line, const char* format, ...) {
    LogFile* log = openLogFor(level);
    if (log == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    dropOnFailure("LOG_OPS print", [&] {
        // Formatted straight into the record.
        writeMessage(*log, level, file, function, line, kMessageArea, [&](char* message) -> std::optional<size_t> {
            const auto quick = quickFormat(message, kMessageArea, format, args);
            const int n = quick ? static_cast<int>(std::min<size_t>(*quick, kMessageArea))
                                : std::vsnprintf(message, kMessageArea, format, args);
            if (n < 0 || static_cast<size_t>(n) >= kMessageArea) return std::nullopt;  // does not fit: dropped
            return static_cast<size_t>(n);
        });
    });
    va_end(args);
    return 0;
}

int32_t logDump(int32_t level, const char* file, const char* function, int32_t line, const char* title,
                const uint8_t* bytes, int32_t count) {
    if (LogFile* log = openLogFor(level))
        dropOnFailure("LOG_OPS dump",
                      [&] { writeDump(*log, true, level, file, function, line, title, bytes, count); });
    return 0;
}

int32_t logDumpRaw(int32_t level, const uint8_t* bytes, int32_t count) {
    if (LogFile* log = openLogFor(level))
        dropOnFailure("LOG_OPS dumpRaw",
                      [&] { writeDump(*log, false, level, nullptr, nullptr, 0, nullptr, bytes, count); });
    return 0;
}

int32_t logOpenW(int32_t threshold, const char16_t* path, const char16_t* tag) {
    if (g_open.load() != nullptr) return 0;
    if (path == nullptr) return platform::kInvalidParameter;
    // The path must convert exactly: a '?' in its place would name another file.
    const auto narrowPath = platform::utf16ToGbk(path);
    if (!narrowPath) return platform::kInvalidParameter;
    const NarrowText narrowTag(tag);
    return logOpen(threshold, narrowPath->c_str(), narrowTag.get());
}

int32_t logPrintW(int32_t level, const char16_t* file, const char16_t* function, int32_t line,
                  const char16_t* format, ...) {
    LogFile* log = openLogFor(level);
    if (log == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    dropOnFailure("LOG_OPS printW", [&] {
        const auto message = formatWide(format, args, kMessageArea - 1);
        if (!message) return;
        const NarrowText narrowFile(file), narrowFunction(function);
        writeMessage(*log, level, narrowFile.get(), narrowFunction.get(), line, utf16ToGbkLenient(*message));
    });
    va_end(args);
    return 0;
}

int32_t logDumpW(int32_t level, const char16_t* file, const char16_t* function, int32_t line, const char16_t* title,
                 const uint8_t* bytes, int32_t count) {
    LogFile* log = openLogFor(level);
    if (log == nullptr) return 0;
    dropOnFailure("LOG_OPS dumpW", [&] {
        const NarrowText narrowFile(file), narrowFunction(function), narrowTitle(title);
        writeDump(*log, true, level, narrowFile.get(), narrowFunction.get(), line, narrowTitle.get(), bytes, count);
    });
    return 0;
}

constexpr LOG_OPS kTable = {logOpen,  logClose, logPrint,  logDump,
                            logDumpRaw, logOpenW, logPrintW, logDumpW};

}  // namespace
}  // namespace journal

extern "C" __attribute__((visibility("default"))) int32_t LOG_Get(const LOG_OPS** ops) {
    using namespace journal;
    if (ops == nullptr) return platform::kInvalidParameter;
    if (LogFile* previous = g_open.exchange(nullptr)) {
        std::lock_guard guard(g_state.retiredLock);
        g_state.retired.emplace_back(previous);
    }
    *ops = &kTable;
    return 0;
}
