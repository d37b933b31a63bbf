// Records per second written by the logger, beside spdlog's basic file sink
// flushing after every record and doing the same work (same text, same hex).
//
// Both sides are measured under the same conditions, so that the ratio says
// which is faster and not which ran at the better moment:
// - every repetition writes the same number of records (kRecords) into a
//   file of its own, made for it (an empty file: the cost of appending does
//   not depend on how much earlier cases left behind);
// - right after the timed part the file is removed, and its dirty pages go
//   with it: no case runs while the page cache writes back another's pages.
//   (Writing them back first with fdatasync made it worse: the process
//   sleeps on the disk and wakes on another processor, 138 migrations in
//   84 repetitions against 1, and the repetitions' spread grew from 2-10 %
//   to 13-19 %, enough to move a ratio from 1.3 to 1.0 or 1.8.)
// - both sides write once untimed before anything is measured (the first
//   records of a process pay for faults and cold caches);
// - the repetitions of a pair alternate, the side that goes first
//   alternating too (journal, spdlog, spdlog, journal, ...); each side's
//   rate is the median of its repetitions, and the ratio is the median of
//   the ratios of the k-th repetitions of the two sides, which ran next to
//   each other (the ratio table and bench/run-all compute both so). The
//   shared machine has spells of load of a second or more, in which
//   everything runs 25-40 % slower: the two repetitions of a pair mostly
//   fall into the same spell, and the spells move the ratio of a pair
//   little. (Repetitions in random order did not do: in one run the
//   journal's median fell on a slow spell's repetition and spdlog's between
//   the spells, and the ratio of the medians was 1.14 where each spell's own
//   was 1.3. With alternating repetitions the ratio of the medians still
//   came out at 1.18 in one run of seven, when a spell began or ended
//   between the two sides' middle repetitions.)
// Nothing else is done for one side and not for the other.
#include <spdlog/fmt/bin_to_hex.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "journal.h"
#include "bench/common/alternating_turns.h"
#include "bench/common/ratio_reporter.h"

namespace {

// The process id keeps simultaneous runs apart. Forked writers inherit the finished string, so
// they all use the parent's directory.
const std::string kDir = "/tmp/journal-bench-" + std::to_string(::getpid());
// A fixed pattern that wraps at 256: index 20 gives 260, stored as 4.
const std::vector<uint8_t> kBytes = [] {
    std::vector<uint8_t> b(64);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
    return b;
}();

constexpr int kRecords = 20000;     // per repetition of a one-process case
constexpr int kRepetitions = 21;    // per case
constexpr int kProcesses = 4;
constexpr int kPerProcess = 20000;  // per process in a round of the four-process case
constexpr int kRounds = 7;

const LOG_OPS* openJournal(const std::string& file) {
    const LOG_OPS* log = nullptr;
    LOG_Get(&log);
    log->open(3, file.c_str(), "BENCH");
    return log;
}

// Registers the logger under its name in spdlog's global registry, which throws if the name is
// already taken. The file is opened for appending, so a repeated run adds to it.
std::shared_ptr<spdlog::logger> openSpdlog(const std::string& name, const std::string& file) {
    auto logger = spdlog::basic_logger_mt(name, file);
    logger->set_pattern("0x%t %Y-%m-%d %H:%M:%S.%e [BENCH] [%l] %v");
    logger->flush_on(spdlog::level::trace);
    return logger;
}

// The four helpers below form two matched pairs, so a change to the text or arguments of one must
// be made in its partner too. Record 3 reads "record 3 value 1.50" on both sides.
void journalPrint(const LOG_OPS* log, int i) { log->print(1, "bench.cpp", "run", 42, "record %d value %.2f", i, i * 0.5); }
void journalDump(const LOG_OPS* log, int) { log->dump(1, "bench.cpp", "run", 42, "OUT DATA: ", kBytes.data(), 64); }
void spdPrint(spdlog::logger& l, int i) { l.info("FILE: bench.cpp FUNC: run LINE: 42 record {} value {:.2f}", i, i * 0.5); }
void spdDump(spdlog::logger& l, int) {
    // X selects upper-case digits, s drops the spaces between bytes and n keeps everything on one
    // line, so the 64 bytes become 128 digits in a row.
    l.info("[OUT DATA: ] FILE: bench.cpp FUNC: run LINE: 42 {:Xsn}", spdlog::to_hex(kBytes.begin(), kBytes.end(), 32));
}

// A file of its own for one repetition: none is there when it starts.
std::string freshFile(const std::string& name) {
    const std::string file = kDir + "/" + name;
    std::filesystem::remove(file);
    return file;
}

// One repetition of a one-process case: kRecords records through `write`
// into a fresh file, timed from the first record to the last.
template <typename Open, typename Write, typename Close>
void oneProcess(benchmark::State& state, const std::string& name, Open open, Write write, Close close) {
    const std::string file = freshFile(name);
    auto log = open(file);
    int i = 0;
    for (auto _ : state) write(log, i++);
    close(log);
    std::filesystem::remove(file);  // with its pages, untimed
    state.SetItemsProcessed(state.iterations());
}

const auto kCloseJournal = [](const LOG_OPS* log) { log->close(); };
const auto kOpenSpdlog = [](const std::string& file) { return openSpdlog("bench", file); };
const auto kCloseSpdlog = [](const std::shared_ptr<spdlog::logger>&) { spdlog::drop("bench"); };

void BM_JournalPrint(benchmark::State& state) {
    oneProcess(state, "journal-print.log", openJournal, journalPrint, kCloseJournal);
}
void BM_SpdlogPrint(benchmark::State& state) {
    oneProcess(state, "spdlog-print.log", kOpenSpdlog, [](const auto& l, int i) { spdPrint(*l, i); }, kCloseSpdlog);
}
void BM_JournalDump(benchmark::State& state) {
    oneProcess(state, "journal-dump.log", openJournal, journalDump, kCloseJournal);
}
void BM_SpdlogDump(benchmark::State& state) {
    oneProcess(state, "spdlog-dump.log", kOpenSpdlog, [](const auto& l, int i) { spdDump(*l, i); }, kCloseSpdlog);
}

// Four processes writing to one file; each repetition is one round. The
// clock runs from the moment all four have their log open and are released
// together until the last one is done: starting processes costs far more on
// a virtual machine than the records do, and is no part of what is compared.
double fourProcesses(const std::function<void()>& open, const std::function<void(int)>& write) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return 0;
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            // Opened after the fork, so each process has its own log state rather than one
            // inherited from the parent.
            open();
            char c = 'r';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(go[0], &c, 1);  // end of file: released
            // The child leaves through _exit, so it never returns into the benchmark library or
            // runs the parent's exit handlers.
            for (int i = 0; i < kPerProcess; ++i) write(i);
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    // One byte per child, in whatever order they become ready.
    for (int p = 0; p < kProcesses; ++p) {
        char c;
        (void)!::read(ready[0], &c, 1);
    }
    const auto start = std::chrono::steady_clock::now();
    ::close(go[1]);
    // Returns only when the slowest writer has exited, so the time covers the whole round.
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(ready[0]);
    ::close(ready[1]);
    return seconds;
}

void BM_JournalPrint4Processes(benchmark::State& state) {
    const std::string file = freshFile("journal-4.log");
    const LOG_OPS* log = nullptr;
    for (auto _ : state) {
        state.SetIterationTime(fourProcesses([&] { log = openJournal(file); },
                                             [&](int i) { journalPrint(log, i); }));
    }
    std::filesystem::remove(file);  // with its pages, untimed
    state.SetItemsProcessed(state.iterations() * kProcesses * kPerProcess);
}
void BM_SpdlogPrint4Processes(benchmark::State& state) {
    const std::string file = freshFile("spdlog-4.log");
    std::shared_ptr<spdlog::logger> logger;
    for (auto _ : state) {
        state.SetIterationTime(fourProcesses([&] { logger = openSpdlog("four", file); },
                                             [&](int i) { spdPrint(*logger, i); }));
    }
    std::filesystem::remove(file);  // with its pages, untimed
    state.SetItemsProcessed(state.iterations() * kProcesses * kPerProcess);
}

// Registered in the order they run.
void registerCases() {
    const auto oneProcess = [](benchmark::internal::Benchmark* b) { b->Iterations(kRecords); };
    const auto fourProcesses = [](benchmark::internal::Benchmark* b) { b->UseManualTime()->Iterations(1); };
    for (int r = 0; r < kRepetitions; ++r) {
        bench::registerTurn(r, "BM_JournalPrint", BM_JournalPrint, "BM_SpdlogPrint", BM_SpdlogPrint, oneProcess);
        bench::registerTurn(r, "BM_JournalDump", BM_JournalDump, "BM_SpdlogDump", BM_SpdlogDump, oneProcess);
    }
    for (int r = 0; r < kRounds; ++r)
        bench::registerTurn(r, "BM_JournalPrint4Processes", BM_JournalPrint4Processes, "BM_SpdlogPrint4Processes",
                            BM_SpdlogPrint4Processes, fourProcesses);
}

// Both sides' one-process cases once, untimed.
void warmUp() {
    const std::string file = freshFile("warm-up.log");
    const LOG_OPS* log = openJournal(file);
    for (int i = 0; i < kRecords; ++i) journalPrint(log, i);
    for (int i = 0; i < kRecords; ++i) journalDump(log, i);
    log->close();
    auto logger = openSpdlog("warm-up", file);
    for (int i = 0; i < kRecords; ++i) spdPrint(*logger, i);
    for (int i = 0; i < kRecords; ++i) spdDump(*logger, i);
    spdlog::drop("warm-up");
    std::filesystem::remove(file);  // with its pages, untimed
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(kDir);
    warmUp();
    registerCases();
    const int rc = bench::runWithRatios(argc, argv,
                                        {{"BM_JournalPrint", "BM_SpdlogPrint"},
                                         {"BM_JournalDump", "BM_SpdlogDump"},
                                         {"BM_JournalPrint4Processes", "BM_SpdlogPrint4Processes"}});
    std::filesystem::remove_all(kDir);
    return rc;
}
