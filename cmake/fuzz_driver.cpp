// Stand-alone driver for fuzz targets when libFuzzer is not linked: replays
// every file of the corpus directories, then feeds deterministic mutations of
// them (bit flips, byte changes, cuts, insertions, splices) for -runs=N rounds.
// A crash or a sanitizer report fails the run, as with libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Collects the inputs named on the command line into a pool, runs the linked fuzz target on each,
// then on mutated copies. Each mutation starts from an unchanged pool entry, not from an earlier
// mutant, so the pool stays fixed once loaded. The target's return value is ignored: a failure
// shows only by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void runOne(const Bytes& input) {
    // Copy into an exact-size heap block so that the sanitizers see reads past the end.
    auto* block = static_cast<uint8_t*>(std::malloc(input.empty() ? 1 : input.size()));
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!input.empty()) std::memcpy(block, input.data(), input.size());
    LLVMFuzzerTestOneInput(block, input.size());
    std::free(block);
}

// Stacks one to four random edits on a copy of a pool entry. The pool must not be empty, since its
// size is a divisor here. Edits that need existing bytes leave an empty input alone; insertion and
// splicing can make it grow again.
Bytes mutate(const std::vector<Bytes>& pool, std::mt19937_64& rng) {
    Bytes out = pool[rng() % pool.size()];
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0:
            if (!out.empty()) out[rng() % out.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!out.empty()) out[rng() % out.size()] = static_cast<uint8_t>(rng());
            break;
        case 2:
            // The new length is below the old one: 5 bytes are cut to between 0 and 4.
            if (!out.empty()) out.resize(rng() % out.size());
            break;
        case 3: {
            const size_t at = out.empty() ? 0 : rng() % (out.size() + 1);
            const size_t n = 1 + rng() % 16;
            Bytes ins(n);
            for (auto& b : ins) b = static_cast<uint8_t>(rng());
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), ins.begin(), ins.end());
            break;
        }
        case 4: {
            const Bytes& other = pool[rng() % pool.size()];
            if (!other.empty()) {
                const size_t from = rng() % other.size();
                // Keeps the slice inside the other input: with 10 bytes and from = 7, n is 1 to 3.
                const size_t n = 1 + rng() % (other.size() - from);
                const size_t at = out.empty() ? 0 : rng() % (out.size() + 1);
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                           other.begin() + static_cast<std::ptrdiff_t>(from + n));
            }
            break;
        }
        case 5: {
            static const uint8_t interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, '\n', '\r', ' ', '\\'};
            if (!out.empty()) out[rng() % out.size()] = interesting[rng() % sizeof interesting];
            break;
        }
        default:
            if (out.size() >= 4) {
                // The last valid start is size - 4, so 10 bytes allow offsets 0 to 6. The copy
                // goes through memcpy because the offset may be unaligned.
                const size_t at = rng() % (out.size() - 3);
                const uint32_t v = (rng() % 2) ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
                std::memcpy(out.data() + at, &v, 4);
            }
            break;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    std::vector<Bytes> pool;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            // Skips the six characters of the prefix. Text without a number gives 0, which leaves
            // only the corpus replay.
            runs = std::strtol(arg.c_str() + 6, nullptr, 10);
            continue;
        }
        if (arg.rfind('-', 0) == 0) continue;  // other libFuzzer flags
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(arg);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            pool.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Without any corpus input, one empty entry gives the replay and mutate something to start
    // from.
    if (pool.empty()) pool.emplace_back();
    for (const auto& input : pool) runOne(input);
    // The constant seed repeats the same mutations for the same pool in the same order.
    std::mt19937_64 rng(0x5eed1234);
    for (long r = 0; r < runs; ++r) runOne(mutate(pool, rng));
    std::printf("fuzz: %zu corpus inputs, %ld mutated runs, no failure\n", pool.size(), runs);
    return 0;
}
