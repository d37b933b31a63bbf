// Replaying and saving a layout that fills every table of the screen model
// (430 texts, every element group, ten tables with erase lines), each beside
// a baseline doing the same bytes' plain work in the same run:
//   replay: model reset + line split + interpretation, vs model reset + line split;
//   save:   formatting the layout + writing the file, vs writing the same bytes.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ratio_reporter.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/start_values.h"
#include "signdesk/startup.h"

namespace {

using namespace signdesk;

// The text positions wrap 40 dots short of the width and 20 short of the height, so x stays in
// 0..471 and y in 0..171.
constexpr int kWidth = 512;
constexpr int kHeight = 192;

std::string dots(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Command lines that fill every table of the model.
std::string fullLayoutCommands() {
    std::string out = "led clearall \nled clearall \n";
    const std::string chinese = "\xd6\xd0\xce\xc4\xcf\xd4\xca\xbe";  // four GBK characters
    for (int i = 0; i < kTextCount; ++i) {
        // The steps 37 and 11 spread the texts over the screen instead of stacking them: text 13
        // gets 481 % 472 = 9 and 143.
        const int x = (i * 37) % (kWidth - 40), y = (i * 11) % (kHeight - 20);
        switch (i % 4) {
        case 0: out += "led 16t 1 " + dots(x, y) + " Temp\\C2" + chinese + "\n"; break;
        case 1: out += "led 24t 2 " + dots(x, y) + " " + std::to_string(i % 200) + " " + chinese + "25.5\n"; break;
        // Here i is even, so the number after 10 runs from 50 to 98. In the default form i is odd
        // and the number after 20 runs from 1 to 49, so the two forms share no value.
        case 2: out += "led 16st 0 " + dots(x, y) + " 128 16 10 " + std::to_string(50 + i % 50) + " 1 " +
                       std::string(64, 'S') + " " + chinese + chinese + "\n"; break;
        default: out += "led 32st 3 " + dots(x, y) + " 96 32 20 " + std::to_string(i % 50) + " 0 Live\\C4" + chinese + "\n"; break;
        }
    }
    // The loop bounds come from the group sizes themselves, so a group that grows gets more lines
    // here without a change.
    for (int i = 0; i < group::kDotBlocks.size(); ++i) out += "led p_mutle 1 " + dots(i * 3, 5) + " 2\n";
    for (int i = 0; i < group::kHorizontalLines.size(); ++i) out += "led l 2 " + dots(i, 10) + " " + dots(i + 30, 10) + "\n";
    for (int i = 0; i < group::kVerticalLines.size(); ++i) out += "led l 3 " + dots(i * 2, 20) + " " + dots(i * 2, 40) + "\n";
    for (int i = 0; i < group::kCircles.size(); ++i) out += "led c 4 " + dots(20 + i * 4, 60) + " 6\n";
    for (int i = 0; i < group::kRectangles.size(); ++i) out += "led r 5 " + dots(i, 80) + " " + dots(i + 20, 95) + "\n";
    // Each table is bracketed by begin and end lines and has 8 x 5 cells of 4 by 3 dots. Table 2
    // starts at x 80, and its last cell runs from 108,112 to 112,115.
    for (int t = 0; t < group::kTables.size(); ++t) {
        const int x0 = t * 40, y0 = 100;
        out += "led begin r 8 5\n";
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 5; ++r)
                out += "led r 6 " + dots(x0 + c * 4, y0 + r * 3) + " " + dots(x0 + c * 4 + 4, y0 + r * 3 + 3) + "\n";
        // Six short vertical lines from x0 + 4 to x0 + 24. They lie on inner cell borders of the
        // first row, between its top at y0 and its bottom at y0 + 3.
        for (int k = 0; k < 6; ++k) out += "led l 255 " + dots(x0 + 4 + (k % 7) * 4, y0 + 1) + " " + dots(x0 + 4 + (k % 7) * 4, y0 + 2) + "\n";
        out += "led end r\n";
    }
    for (int slot = 20; slot <= 40; ++slot)  // the fixed data elements
        out += "insmod " + std::to_string(slot) + " 800 led key 1 " + dots(slot * 6, 150) + " 5 4 4 1 0 0\n";
    for (int slot = 53; slot <= 72; ++slot)  // safety-production counters
        out += "insmod " + std::to_string(slot) + " 800 led key 2 " + dots(slot * 4, 160) + " 25 4 5 2 0 0\n";
    // These lines keep slot 0 and vary the number that is fixed at 5 or 25 in the loops above. The
    // x position wraps at the width: kind 171 gives 513 % 512 = 1.
    for (int kind = 41; kind <= 190; ++kind)  // one element per register
        out += "insmod 0 800 led key 3 " + dots((kind * 3) % kWidth, 170) + " " + std::to_string(kind) + " 5 4 1 1 1\n";
    return out;
}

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
