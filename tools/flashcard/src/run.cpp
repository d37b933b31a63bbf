#include "tools/flashcard/src/run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/flashcard/src/failure.h"
#include "flasher.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "platform/terminal_text.h"
#include "tools/flashcard/src/progress_display.h"
#include "tools/flashcard/src/update_log.h"

namespace flashcard {

namespace {

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

const char* regionName(Region region) { return region == Region::Main ? "main" : "NAND"; }

// What the callbacks reach: the display, and how far the download came.
struct Watcher {
    ProgressDisplay* display;
    platform::TerminalText terminal;
    uint32_t progressCalls = 0;
};

void onProgress(void* context, int32_t percent) {
    auto* watcher = static_cast<Watcher*>(context);
    ++watcher->progressCalls;
    watcher->display->progress(percent);
}

void onMessage(void* context, const char* text) {
    auto* watcher = static_cast<Watcher*>(context);
    watcher->display->message(watcher->terminal.fromGbk(text != nullptr ? text : ""));
}

class OpenLink {
public:
    explicit OpenLink(KX_LINK* link) : link_(link) {}
    ~OpenLink() { KX_Close(link_); }
    OpenLink(const OpenLink&) = delete;
    OpenLink& operator=(const OpenLink&) = delete;
    KX_LINK* get() const { return link_; }

private:
    KX_LINK* link_;
};

}  // namespace

int run(const Arguments& arguments, std::FILE* out, std::FILE* err, bool terminal) {
    std::ifstream file(arguments.imagePath, std::ios::binary);
    if (!file) {
        std::fprintf(err, "flashcard: cannot read %s: %s\n", arguments.imagePath.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    const std::vector<char> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        std::fprintf(err, "flashcard: cannot read %s\n", arguments.imagePath.c_str());
        return kExitFailed;
    }
    if (image.empty()) {
        std::fprintf(err, "flashcard: %s is empty: nothing to download\n", arguments.imagePath.c_str());
        return kExitFailed;
    }
    if (uint64_t{arguments.address} + image.size() > (1ull << 32)) {
        std::fprintf(err, "flashcard: %zu bytes at %s pass the end of the 32-bit address space\n", image.size(),
                     hex(arguments.address).c_str());
        return kExitFailed;
    }
    const auto length = static_cast<uint32_t>(image.size());

    UpdateLog updateLog(platform::programDirectory() + "/log/update.log");
    updateLog.mark();

    KX_LINK* opened = nullptr;
    const int32_t openResult = KX_TcpOpen(arguments.card.c_str(), arguments.port, &opened);
    if (openResult == E_KX_FAIL) {
        std::fprintf(err, "flashcard: cannot open a link: libwirelink.so was not found beside the program\n");
        return kExitFailed;
    }
    if (openResult != 0) {
        std::fprintf(err, "flashcard: cannot connect to %s:%d: %s\n", arguments.card.c_str(), arguments.port,
                     resultText(openResult).c_str());
        return kExitFailed;
    }
    const OpenLink link(opened);

    ProgressDisplay display(out, terminal);
    Watcher watcher{&display, platform::TerminalText::ofLocale()};
    KX_CALLBACKS callbacks{};
    callbacks.context = &watcher;
    callbacks.onProgress = onProgress;
    callbacks.onMessage = onMessage;
    const int32_t result =
        arguments.region == Region::Main
            ? KX_EFLASHDownLoad(link.get(), arguments.address, image.data(), length, &callbacks)
            : KX_NFLASHDownLoad(link.get(), arguments.address, image.data(), length, &callbacks);
    display.finish();
    if (result != 0) {
        // The first progress call (0 %) comes before any step.
        const uint32_t steps = watcher.progressCalls > 0 ? watcher.progressCalls - 1 : 0;
        const FailedStep step = failedStep(arguments.region, arguments.address, length, steps,
                                           updateLog.lastRequestCode(platform::currentThreadId()));
        std::fprintf(err, "flashcard: %s: %s\n", describe(step).c_str(), resultText(result).c_str());
        return kExitFailed;
    }
    std::fprintf(out, "flashcard: %u bytes written to %s flash at %s\n", length, regionName(arguments.region),
                 hex(arguments.address).c_str());

    if (arguments.boot) {
        const int32_t booted = KX_EFLASHEnboot(link.get(), *arguments.boot);
        if (booted != 0) {
            std::fprintf(err, "flashcard: the boot step failed (value %s): %s\n", hex(*arguments.boot).c_str(),
                         resultText(booted).c_str());
            return kExitFailed;
        }
        std::fprintf(out, "flashcard: boot command sent (value %s)\n", hex(*arguments.boot).c_str());
    }
    std::fflush(out);
    return kExitOk;
}

}  // namespace flashcard
