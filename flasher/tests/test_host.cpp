// A small host program of libflasher.so for the tests that need a whole
// process: the library loads its companions from this program's directory.
//   flasher_test_host                         loads the library and ends
//   flasher_test_host HOST PORT [STEP ...]    opens a link and runs the steps
// Steps: main ADDRESS FILE, nand ADDRESS FILE, boot VALUE, version.
// Prints one line per call: "<call>=<result>", downloads with their last
// percentage ("main=0 last=100").
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flasher.h"

namespace {

int32_t g_last = -1;

void onProgress(void*, int32_t percent) { g_last = percent; }

std::vector<char> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t number(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 0)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("loaded\n");
        return 0;
    }
    KX_LINK* link = nullptr;
    const int32_t opened = KX_TcpOpen(argv[1], static_cast<int32_t>(number(argv[2])), &link);
    std::printf("open=%d\n", opened);
    if (opened != 0) return 1;
    KX_CALLBACKS callbacks{};
    callbacks.onProgress = onProgress;
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        if ((step == "main" || step == "nand") && i + 2 < argc) {
            const uint32_t address = number(argv[i + 1]);
            const std::vector<char> image = readFile(argv[i + 2]);
            i += 2;
            g_last = -1;
            const int32_t r = step == "main"
                                  ? KX_EFLASHDownLoad(link, address, image.data(), static_cast<uint32_t>(image.size()), &callbacks)
                                  : KX_NFLASHDownLoad(link, address, image.data(), static_cast<uint32_t>(image.size()), &callbacks);
            std::printf("%s=%d last=%d\n", step.c_str(), r, g_last);
        } else if (step == "boot" && i + 1 < argc) {
            std::printf("boot=%d\n", KX_EFLASHEnboot(link, number(argv[++i])));
        } else if (step == "version") {
            std::printf("version=%d\n", KX_ReadVersion(link));
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            KX_Close(link);
            return 2;
        }
    }
    KX_Close(link);
    return 0;
}
