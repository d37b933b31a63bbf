// Records per second written by the logger, beside spdlog's basic file sink
// flushing after every record and doing the same work (same text, same hex).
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
#include "bench/common/ratio_reporter.h"

namespace {

const std::string kDir = "/tmp/journal-bench-" + std::to_string(::getpid());
const std::vector<uint8_t> kBytes = [] {
    std::vector<uint8_t> b(64);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
    return b;
}();

const LOG_OPS* openJournal(const std::string& file) {
    const LOG_OPS* log = nullptr;
    LOG_Get(&log);
    log->open(3, file.c_str(), "BENCH");
    return log;
}

std::shared_ptr<spdlog::logger> openSpdlog(const std::string& name, const std::string& file) {
    auto logger = spdlog::basic_logger_mt(name, file);
    logger->set_pattern("0x%t %Y-%m-%d %H:%M:%S.%e [BENCH] [%l] %v");
    logger->flush_on(spdlog::level::trace);
    return logger;
}

void journalPrint(const LOG_OPS* log, int i) { log->print(1, "bench.cpp", "run", 42, "record %d value %.2f", i, i * 0.5); }
void journalDump(const LOG_OPS* log, int) { log->dump(1, "bench.cpp", "run", 42, "OUT DATA: ", kBytes.data(), 64); }
void spdPrint(spdlog::logger& l, int i) { l.info("FILE: bench.cpp FUNC: run LINE: 42 record {} value {:.2f}", i, i * 0.5); }
void spdDump(spdlog::logger& l, int) {
    l.info("[OUT DATA: ] FILE: bench.cpp FUNC: run LINE: 42 {:Xsn}", spdlog::to_hex(kBytes.begin(), kBytes.end(), 32));
}

void BM_JournalPrint(benchmark::State& state) {
    const auto* log = openJournal(kDir + "/journal-print.log");
    int i = 0;
    for (auto _ : state) journalPrint(log, i++);
    log->close();
    state.SetItemsProcessed(state.iterations());
}
void BM_SpdlogPrint(benchmark::State& state) {
    auto l = openSpdlog("print", kDir + "/spdlog-print.log");
    int i = 0;
    for (auto _ : state) spdPrint(*l, i++);
    spdlog::drop("print");
    state.SetItemsProcessed(state.iterations());
}
void BM_JournalDump(benchmark::State& state) {
    const auto* log = openJournal(kDir + "/journal-dump.log");
    int i = 0;
    for (auto _ : state) journalDump(log, i++);
    log->close();
    state.SetItemsProcessed(state.iterations());
}
void BM_SpdlogDump(benchmark::State& state) {
    auto l = openSpdlog("dump", kDir + "/spdlog-dump.log");
    int i = 0;
    for (auto _ : state) spdDump(*l, i++);
    spdlog::drop("dump");
    state.SetItemsProcessed(state.iterations());
}

// Four processes writing to one file; each iteration is one full round. The
// clock runs from the moment all four have their log open and are released
// together until the last one is done: starting processes costs far more on
// a virtual machine than the records do, and is no part of what is compared.
constexpr int kProcesses = 4;
constexpr int kPerProcess = 20000;

double fourProcesses(const std::function<void()>& open, const std::function<void(int)>& write) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return 0;
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            open();
            char c = 'r';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(go[0], &c, 1);  // end of file: released
            for (int i = 0; i < kPerProcess; ++i) write(i);
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    for (int p = 0; p < kProcesses; ++p) {
        char c;
        (void)!::read(ready[0], &c, 1);
    }
    const auto start = std::chrono::steady_clock::now();
    ::close(go[1]);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(ready[0]);
    ::close(ready[1]);
    return seconds;
}

void BM_JournalPrint4Processes(benchmark::State& state) {
    const std::string file = kDir + "/journal-4.log";
    const LOG_OPS* log = nullptr;
    for (auto _ : state) {
        state.SetIterationTime(fourProcesses([&] { log = openJournal(file); },
                                             [&](int i) { journalPrint(log, i); }));
    }
    state.SetItemsProcessed(state.iterations() * kProcesses * kPerProcess);
}
void BM_SpdlogPrint4Processes(benchmark::State& state) {
    const std::string file = kDir + "/spdlog-4.log";
    std::shared_ptr<spdlog::logger> logger;
    for (auto _ : state) {
        state.SetIterationTime(fourProcesses([&] { logger = openSpdlog("four", file); },
                                             [&](int i) { spdPrint(*logger, i); }));
    }
    state.SetItemsProcessed(state.iterations() * kProcesses * kPerProcess);
}

BENCHMARK(BM_JournalPrint);
BENCHMARK(BM_SpdlogPrint);
BENCHMARK(BM_JournalDump);
BENCHMARK(BM_SpdlogDump);
BENCHMARK(BM_JournalPrint4Processes)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SpdlogPrint4Processes)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(kDir);
    const int rc = bench::runWithRatios(argc, argv,
                                        {{"BM_JournalPrint", "BM_SpdlogPrint"},
                                         {"BM_JournalDump", "BM_SpdlogDump"},
                                         {"BM_JournalPrint4Processes", "BM_SpdlogPrint4Processes"}});
    std::filesystem::remove_all(kDir);
    return rc;
}
