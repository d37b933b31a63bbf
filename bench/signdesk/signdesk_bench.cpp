// Replaying and saving a layout that fills every table of the screen model
// (430 texts, every element group, ten tables with erase lines), each beside
// a baseline doing the same bytes' plain work in the same run:
//   replay: model reset + line split + interpretation, vs model reset + line split;
//   save:   formatting the layout + writing the file, vs writing the same bytes.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/common/ratio_reporter.h"
#include "bench/signdesk/full_layout.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/replay.h"
#include "signdesk/start_values.h"

namespace {

using namespace signdesk;
using bench::fullLayoutCommands;
using bench::kWidth;
using bench::kHeight;

// State shared by the four benchmarks. After construction pristine is just read, while model is
// scratch space that a benchmark must reset from pristine before using it.
struct Fixture {
    std::unique_ptr<ScreenModel> pristine = std::make_unique<ScreenModel>();
    std::unique_ptr<ScreenModel> model = std::make_unique<ScreenModel>();
    std::string layout;  // the full layout as the editor saves it
    int lines = 0;
    // The process id keeps two runs at the same time from writing the same file.
    std::string path = "/tmp/signdesk-bench-" + std::to_string(getpid()) + ".txt";

    Fixture() {
        applyEditorStartValues(*pristine, kWidth, kHeight);
        *model = *pristine;
        CommandInterpreter interpreter(*model, nullptr);
        const ReplaySummary s = replayLayout(interpreter, splitLayoutText(fullLayoutCommands()));
        // The fill counts of texts and tables must reach their full size, or the figures would
        // describe a smaller layout. A mismatch is reported on stderr and the run goes on.
        if (s.refused || s.unknown || model->next_text != kTextCount || model->next_table != group::kTables.size())
            std::fprintf(stderr, "bench layout does not fill the model (%d refused, %d unknown)\n", s.refused, s.unknown);
        // The benchmarks replay this saved form, not the generated commands, and both sides of a
        // pair handle the same bytes.
        layout = cmd_unit(*model, nullptr).layoutText();
        lines = static_cast<int>(splitLayoutText(layout).lines.size());
        std::fprintf(stderr, "layout: %zu bytes, %d lines\n", layout.size(), lines);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

// Built on the first call, which the benchmarks make before their timed loops, so the set-up is
// not measured. It is destroyed at exit, which removes the saved file.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void Replay(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        *f.model = *f.pristine;
        // Resetting the model and making a new interpreter belong to each iteration, so every
        // replay starts from the same state.
        CommandInterpreter interpreter(*f.model, nullptr);
        const ReplaySummary s = replayLayout(interpreter, splitLayoutText(f.layout));
        benchmark::DoNotOptimize(s.applied);
    }
    // An item is one layout line, so the item rate reads as lines per second.
    state.SetItemsProcessed(state.iterations() * f.lines);
}

void ReplayBaseline_ResetAndSplit(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        *f.model = *f.pristine;
        const LayoutFile split = splitLayoutText(f.layout);
        benchmark::DoNotOptimize(split.lines.data());
        // Makes the compiler treat memory as read here, so it cannot drop the model copy, whose
        // result this loop does not use.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * f.lines);
}

void Save(benchmark::State& state) {
    Fixture& f = fixture();
    // The model as replayed from the full layout.
    *f.model = *f.pristine;
    CommandInterpreter interpreter(*f.model, nullptr);
    // The model is filled once, outside the timed loop; the iterations then save the same full
    // model to the same path.
    replayLayout(interpreter, splitLayoutText(f.layout));
    cmd_unit writer(*f.model, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(writer.saveLayout(f.path));
    state.SetItemsProcessed(state.iterations() * f.lines);
}

void SaveBaseline_WriteBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Opening, which empties the file, and closing are timed too, leaving formatting as the
        // main extra work on the other side.
        std::FILE* file = std::fopen(f.path.c_str(), "wb");
        std::fwrite(f.layout.data(), 1, f.layout.size(), file);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * f.lines);
}

BENCHMARK(Replay)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayBaseline_ResetAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBaseline_WriteBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // These names must match the functions registered above; each pair is the measured figure
    // followed by its baseline.
    return bench::runWithRatios(argc, argv,
                                {{"Replay", "ReplayBaseline_ResetAndSplit"}, {"Save", "SaveBaseline_WriteBytes"}});
}
