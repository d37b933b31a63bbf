/*
 * Carries out one download from reading the image to the optional boot command. Everything that
 * can be checked without the card comes first, then the update log is settled, the library loaded,
 * the link opened and the image sent. Callbacks feed the display and count the steps, and that
 * count, with the update log, names the step that failed. Each failure prints one message and ends
 * the run with kExitFailed.
 */
#include "tools/flashcard/src/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/flashcard/src/failure.h"
#include "tools/flashcard/src/hex_text.h"
#include "flasher.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "platform/shared_library.h"
#include "platform/terminal_text.h"
#include "tools/flashcard/src/progress_display.h"
#include "tools/flashcard/src/update_log.h"

namespace flashcard {

namespace {

const char* regionName(Region region) { return region == Region::Main ? "main" : "NAND"; }

// What the callbacks reach: the display, and how far the download came.
struct Watcher {
    // Not owned: the display is a local of run and outlives the download that calls back.
    ProgressDisplay* display;
    platform::TerminalText terminal;
    // Counts every call, including the first at 0 %, which run takes off again before it looks for
    // the failed step.
    uint32_t progressCalls = 0;
};

void onProgress(void* context, int32_t percent) {
    auto* watcher = static_cast<Watcher*>(context);
    ++watcher->progressCalls;
    watcher->display->progress(percent);
}

// The text arrives in GBK and is converted before it is shown; a null pointer is shown as an empty
// message.
void onMessage(void* context, const char* text) {
    auto* watcher = static_cast<Watcher*>(context);
    watcher->display->message(watcher->terminal.fromGbk(text != nullptr ? text : ""));
}

// The library's calls, looked up by name once it is loaded.
struct Flasher {
    // The pointers below lead into this library, so it must stay loaded for as long as any of them
    // may be called.
    platform::SharedLibrary library;
    decltype(&KX_TcpOpen) open = nullptr;
    decltype(&KX_Close) close = nullptr;
    decltype(&KX_EFLASHDownLoad) downloadMain = nullptr;
    decltype(&KX_NFLASHDownLoad) downloadNand = nullptr;
    decltype(&KX_EFLASHEnboot) boot = nullptr;

    // Beside the program in a build, in the library directory of its prefix
    // when installed, else wherever the dynamic linker finds it. Named by
    // path: a search by name would go by the RUNPATH of the caller, which a
    // sanitizer's interceptor is.
    explicit Flasher(const std::string& programDirectory) {
        // The first path is joined without a separator, so programDirectory has to end with a
        // slash.
        for (const std::string& path : {programDirectory + "libflasher.so.1",
                                        programDirectory + SW_LIBRARY_FROM_PROGRAMS "/libflasher.so.1",
                                        std::string("libflasher.so.1")}) {
            library = platform::SharedLibrary(path);
            if (library.loaded()) break;
        }
        // The pointers stay null here, and complete() then reports the failure to run.
        if (!library.loaded()) return;
        open = library.function<decltype(open)>("KX_TcpOpen");
        close = library.function<decltype(close)>("KX_Close");
        downloadMain = library.function<decltype(downloadMain)>("KX_EFLASHDownLoad");
        downloadNand = library.function<decltype(downloadNand)>("KX_NFLASHDownLoad");
        boot = library.function<decltype(boot)>("KX_EFLASHEnboot");
    }
    bool complete() const { return open && close && downloadMain && downloadNand && boot; }
};

// Closes the link on every way out of run. It keeps a reference to the Flasher, which must be
// declared before it so that it is destroyed after it.
class OpenLink {
public:
    OpenLink(const Flasher& flasher, KX_LINK* link) : flasher_(flasher), link_(link) {}
    ~OpenLink() { flasher_.close(link_); }
    // A copy would close the same link a second time.
    OpenLink(const OpenLink&) = delete;
    OpenLink& operator=(const OpenLink&) = delete;
    KX_LINK* get() const { return link_; }

private:
    const Flasher& flasher_;
    KX_LINK* link_;
};

// The whole image, from a file or ("-") standard input.
bool readImage(const std::string& path, std::vector<char>& image, std::FILE* err) {
    if (path == "-") {
        // Reading through the stream buffer takes the bytes as they are; formatted input would
        // skip those that look like white space.
        image.assign(std::istreambuf_iterator<char>(std::cin.rdbuf()), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            std::fprintf(err, "flashcard: cannot read standard input\n");
            return false;
        }
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(err, "flashcard: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::fprintf(err, "flashcard: cannot read %s\n", path.c_str());
        return false;
    }
    return true;
}

// Tells the library where to log before it is loaded. A log that cannot be
// written is said once; the download goes on without one.
void settleUpdateLog(const std::string& path, std::FILE* err) {
    if (path.empty()) return;  // the library's own place beside the program
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path and needs no folder.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // Applied to a folder just created, which becomes its owner's alone; one that was there
        // keeps its permissions. An error here is not reported, as the open below shows whether
        // the log can be written.
        if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    // A trial open: it creates the file if needed and, with O_APPEND and no O_TRUNC, leaves
    // earlier entries alone. The library gets the path through the environment, not this
    // descriptor.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(err, "flashcard: cannot write the update log %s: %s; going on without it\n", path.c_str(),
                     std::strerror(errno));
        ::setenv("SIGNWORKS_UPDATE_LOG", "", 1);
        return;
    }
    ::close(fd);
    ::setenv("SIGNWORKS_UPDATE_LOG", path.c_str(), 1);
}

}  // namespace

// The --log path wins. An empty result leaves the choice to the library, and is returned for a
// writable program directory without installed data, or when there is no state directory.
// Otherwise "/state/" becomes "/state/signworks/update.log", so stateDirectory must end with a
// slash.
std::string updateLogPath(const Arguments& arguments, const std::string& programDirectory,
                          const std::string& installedData, const std::string& stateDirectory) {
    if (!arguments.logPath.empty()) return arguments.logPath;
    const bool writable = !programDirectory.empty() && ::access(programDirectory.c_str(), W_OK) == 0;
    if (writable && installedData.empty()) return {};
    if (stateDirectory.empty()) return {};
    return stateDirectory + "signworks/update.log";
}

int run(const Arguments& arguments, std::FILE* out, std::FILE* err, bool terminal) {
    std::vector<char> image;
    // The image is read in full before the card is contacted, so an unreadable file cannot leave
    // the flash erased.
    if (!readImage(arguments.imagePath, image, err)) return kExitFailed;
    const std::string imageName = arguments.imagePath == "-" ? "standard input" : arguments.imagePath;
    if (image.empty()) {
        std::fprintf(err, "flashcard: %s is empty: nothing to download\n", imageName.c_str());
        return kExitFailed;
    }
    // The sum is made in 64 bits, as 32 would wrap. At 0xFFFFFF00 an image of 256 bytes just fits
    // and one of 257 is refused.
    if (uint64_t{arguments.address} + image.size() > (1ull << 32)) {
        std::fprintf(err, "flashcard: %zu bytes at %s pass the end of the 32-bit address space\n", image.size(),
                     hex(arguments.address).c_str());
        return kExitFailed;
    }
    const auto length = static_cast<uint32_t>(image.size());

    const std::string program = platform::programDirectory();
    const std::string logPath =
        updateLogPath(arguments, program, platform::installedDataDirectory(program), platform::userStateDirectory());
    // Has to come before the Flasher below, whose constructor loads the library.
    settleUpdateLog(logPath, err);
    // An empty path means the library's own place, which has to be spelled out here to read the
    // log back.
    UpdateLog updateLog(logPath.empty() ? program + "/log/update.log" : logPath);
    // Marked before the link is opened, so that the requests of this run all come after the mark.
    updateLog.mark();

    const Flasher flasher(program);
    if (!flasher.complete()) {
        std::fprintf(err, "flashcard: cannot load libflasher.so.1: %s\n",
                     flasher.library.loaded() ? "a KX_ call is missing" : flasher.library.error().c_str());
        return kExitFailed;
    }
    KX_LINK* opened = nullptr;
    const int32_t openResult = flasher.open(arguments.card.c_str(), arguments.port, &opened);
    // Told apart from the other results because, on opening, this code has a more exact cause than
    // resultText gives it.
    if (openResult == E_KX_FAIL) {
        std::fprintf(err, "flashcard: cannot open a link: libwirelink.so was not found beside the program\n");
        return kExitFailed;
    }
    if (openResult != 0) {
        std::fprintf(err, "flashcard: cannot connect to %s:%d: %s\n", arguments.card.c_str(), arguments.port,
                     resultText(openResult).c_str());
        return kExitFailed;
    }
    const OpenLink link(flasher, opened);

    ProgressDisplay display(err, terminal);
    Watcher watcher{&display, platform::TerminalText::ofLocale()};
    // The braces zero the structure, so a callback not set below is null.
    KX_CALLBACKS callbacks{};
    callbacks.context = &watcher;
    callbacks.onProgress = onProgress;
    callbacks.onMessage = onMessage;
    const int32_t result =
        arguments.region == Region::Main
            ? flasher.downloadMain(link.get(), arguments.address, image.data(), length, &callbacks)
            : flasher.downloadNand(link.get(), arguments.address, image.data(), length, &callbacks);
    // Ends the redrawn line before the result is told, whether the download failed or not.
    display.finish();
    if (result != 0) {
        // The first progress call (0 %) comes before any step.
        const uint32_t steps = watcher.progressCalls > 0 ? watcher.progressCalls - 1 : 0;
        // The download ran on this thread, so its id picks out this run's requests in the log.
        const FailedStep step = failedStep(arguments.region, arguments.address, length, steps,
                                           updateLog.lastRequestCode(platform::currentThreadId()));
        std::fprintf(err, "flashcard: %s: %s\n", describe(step).c_str(), resultText(result).c_str());
        return kExitFailed;
    }
    // Printed before the boot step, so a failed boot still leaves the user told that the image was
    // written, although the exit status is then a failure.
    std::fprintf(out, "flashcard: %u bytes written to %s flash at %s\n", length, regionName(arguments.region),
                 hex(arguments.address).c_str());

    if (arguments.boot) {
        // Uses the link of the download, which stays open until run returns.
        const int32_t booted = flasher.boot(link.get(), *arguments.boot);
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
