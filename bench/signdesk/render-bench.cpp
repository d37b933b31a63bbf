// Frame time of a dense sign: the OpenGL canvas with kept dots (the default),
// with same-colour runs painted every frame (the frame before kept dots),
// with batched points and with one immediate-mode call per point, beside an
// empty frame, under a virtual X server when there is no display; painter
// CPU time with the recording canvas. Figures are medians over interleaved
// rounds, with their ratios.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/signdesk/full_layout.h"
#include "platform/code_page.h"
#include "signdesk/app/virtual_display.h"
#include "signdesk/app/window_present.h"
#include "signdesk/derived_fields.h"
#include "signdesk/interpreter.h"
#include "signdesk/model.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/frame_recorder.h"
#include "signdesk/render/gl_canvas.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/replay.h"
#include "signdesk/start_values.h"
#include "signdesk/text_metrics.h"
#include "tools/fontbake/src/bake.h"

namespace {

using namespace signdesk;
using namespace signdesk::render;

constexpr int kWindowWidth = 2900, kWindowHeight = 1791;

// The way the frame was first drawn: every point its own glBegin/glEnd with
// its own colour and size. Everything else as the OpenGL canvas draws it.
class ImmediateCanvas final : public Canvas {
public:
    // The colour lives in the inner canvas, so lines and quads drawn there use it too, and point()
    // reads it back from there.
    void setColor(Rgb c) override { inner_.setColor(c); }
    Rgb color() const override { return inner_.color(); }
    // Kept here and not passed on, as points are the one shape this class draws itself.
    void setPointSize(float s) override { size_ = s; }
    float pointSize() const override { return size_; }
    void setLineWidth(float w) override { inner_.setLineWidth(w); }
    void setLineStipple(int f, uint16_t p) override { inner_.setLineStipple(f, p); }
    void pushTranslation(float dx, float dy) override { inner_.pushTranslation(dx, dy); }
    void popTranslation() override { inner_.popTranslation(); }
    // Size, colour and a begin/end pair are issued again for every point, even when nothing
    // changed since the last; that cost is what this canvas is there to show.
    void point(float x, float y) override {
        const Rgb c = inner_.color();
        glPointSize(size_);
        glColor3f(c.r, c.g, c.b);
        glBegin(GL_POINTS);
        glVertex3f(x, y, 0.f);
        glEnd();
    }
    void line(PointF a, PointF b) override { inner_.line(a, b); }
    void lineLoop(std::span<const PointF> c) override { inner_.lineLoop(c); }
    void fillQuad(const std::array<PointF, 4>& c) override { inner_.fillQuad(c); }
    TextureId createTexture(int w, int h, TexelFormat f, TextureFilter t, std::span<const uint8_t> d) override {
        return inner_.createTexture(w, h, f, t, d);
    }
    void texturedQuad(TextureId t, float l, float tp, float r, float b, bool bl) override {
        inner_.texturedQuad(t, l, tp, r, b, bl);
    }
    void clear() override { inner_.clear(); }
    void flush() override { inner_.flush(); }

private:
    GlCanvas inner_;
    float size_ = 1;
};

std::string gbk(const char* utf8);

// Every text slot used in mixed sizes and colours, every element group filled.
void fillDenseLayout(ScreenModel& m) {
    // Has to come first: the loops below overwrite only some of the fields, and the element loop
    // reads the type that is already set.
    applyEditorStartValues(m, 1280, 780);
    const uint8_t sizes[] = {12, 16, 24, 32, 12, 16};
    const char* texts[] = {"Temp 25.6", "欢迎光临", "A\\C2B\\C3C", "安全生产", "Line\\C4Two", "值班 ABC"};
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = m.texts[static_cast<size_t>(i)];
        t.visible = t.enabled = 1;
        // Every 43rd text is 48 high, the others go through the six sizes: text 43 gets 48, text
        // 44 gets sizes[2], which is 24.
        t.font_size = (i % 43 == 0) ? 48 : sizes[i % 6];
        t.colour = i % 7;
        // One text in four scrolls: 1, 5, 9 and so on.
        t.text_kind = static_cast<uint8_t>(i % 4 == 1 ? kScrollingConstant : kStaticConstant);
        t.box_width = 200;
        // A grid of ten texts a row, 250 apart and 36 down: text 25 lands at x = 266 + 5 * 250 =
        // 1516 and y = 150 + 2 * 36 = 222.
        t.x = 266 + (i % 10) * 250;
        t.y = 150 + (i / 10) * 36;
        copyText(t.text, gbk(texts[i % 6]));
    }
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& e = m.elements[static_cast<size_t>(i)];
        e.visible = 1;
        e.colour = static_cast<uint8_t>(i % 7);
        // A grid of twenty elements a row: element 45 lands at x = 300 + 5 * 120 = 900 and y = 170
        // + 2 * 70 = 310.
        e.x = 300 + (i % 20) * 120;
        e.y = 170 + (i / 20) * 70;
        e.stroke = 1 + i % 3;
        if (e.type == kDataElement) {
            e.digits = 4;
            e.digit_size = 6;
        }
        if (e.type == kTable) {
            e.table_columns = 4;
            e.table_rows = 3;
        }
    }
}

// If the conversion fails, the UTF-8 bytes are used as they are, so the slot still gets a text.
std::string gbk(const char* utf8) { return platform::utf8ToGbk(utf8).value_or(utf8); }

// Resident memory of the process.
double residentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Works on a copy, so the caller's samples keep their order. An even count gives the upper of the
// two middle values: 4, 1, 3, 2 gives 3. The samples must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Process CPU time (every thread, the renderer's included) of the last timeMs call.
double lastCpuMs = 0;

// Wall milliseconds per call of `f`, median of `rounds`.
double timeMs(const std::function<void()>& f, int rounds) {
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        f();
        // Overwritten in each round, so a caller that wants every value asks for one round and
        // reads this before the next call. It can exceed the wall time when several threads are
        // busy: four threads working for 10 ms give 40.
        lastCpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(samples);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const auto dir = std::filesystem::temp_directory_path() / ("signdesk-render-bench-" + std::to_string(getpid()));
    std::string error;
    if (!fontbake::bakeAll(fontbake::findSystemFonts(), dir.string() + "/", &error)) {
        std::fprintf(stderr, "render-bench: cannot bake fonts: %s\n", error.c_str());
        return 1;
    }
    Display* probe = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (probe) XCloseDisplay(probe);
    else {
        auto* display = signdesk::app::VirtualDisplay::start(2900, 1800, &error);
        if (!display) {
            std::fprintf(stderr, "render-bench: %s\n", error.c_str());
            return 1;
        }
        setenv("DISPLAY", display->name().c_str(), 1);
    }
    int glutArgc = 1;
    char* glutArgv[] = {argv[0], nullptr};
    glutInit(&glutArgc, glutArgv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(2900, 1791);
    glutCreateWindow("signdesk render bench");
    GlCanvas::setUpState();
    GlCanvas::reshape(2900, 1791);

    const auto font = chooseUiFont("");
    auto faces = UiFaces::open(font.file, font.faceIndex, &error);
    if (!faces) {
        std::fprintf(stderr, "render-bench: %s\n", error.c_str());
        return 1;
    }
    UiTextPainter ui(*faces);
    BitmapFontFiles files(dir.string() + "/");
    BitmapTextPainter text(files);
    RenderKit kit{text, &ui};
    auto dense = std::make_unique<ScreenModel>();
    fillDenseLayout(*dense);
    auto empty = std::make_unique<ScreenModel>();
    for (auto& t : empty->texts) t.visible = 0;
    for (auto& e : empty->elements) e.visible = 0;

    GlCanvas batched;
    GlCanvas runs;
    const bool runsOn = runs.calibrate(2900, 1791);
    runs.setBlockOutput(false);  // the frame as drawn before kept output: painters every frame
    GlCanvas kept;
    kept.calibrate(2900, 1791);
    GlCanvas::reshape(2900, 1791);
    ImmediateCanvas immediate;
    RecordingCanvas recording;
    const FrameInputs inputs;
    // One cache per canvas, as in the program (only the rubber band would
    // load a texture, and it has none).
    RenderCache cache, keptCache;
    // ---- Frames as the window draws them: recorded, compared with the
    // frame before, only the changed areas drawn and copied to the window.
    signdesk::app::WindowPresenter presenter;
    struct Partial {
        RenderCache cache;
        FrameRecorder recorder;
        explicit Partial(GlCanvas& canvas) : recorder(canvas) {}
    };
    const platform::LocalTime fixedTime = platform::localTimeNow();
    RenderKit fixedKit = kit;
    fixedKit.clock = [fixedTime] { return fixedTime; };
    int64_t lastDrawnPixels = 0;
    auto partialFrame = [&](Partial& p, ScreenModel& model, const RenderKit& withKit) {
        p.recorder.begin(kept.blockOutput());
        composeFrame(p.recorder, withKit, p.cache, model, inputs, p.recorder.blocks());
        const auto areas = p.recorder.damage({0, 0, kWindowWidth, kWindowHeight});
        lastDrawnPixels = 0;
        for (const PixelArea& a : areas) {
            kept.setClip(a);
            p.recorder.replay(a);
            lastDrawnPixels += int64_t{a.right - a.left} * (a.bottom - a.top);
        }
        kept.clearClip();
        glFinish();
        if (!areas.empty()) presenter.present(areas, kWindowHeight, true);
    };
    auto moveText = [](ScreenModel& model, int& steps) { model.texts[7].x += (steps++ % 2 == 0) ? 2 : -2; };

    // One card reply that fills every table, then a drag: memory and rate,
    // measured first so that the process's memory is still that of an
    // empty editor (the other cases keep caches of their own).
    char fullTables[512] = "";
    {
        Partial p(kept);
        auto model = std::make_unique<ScreenModel>();
        applyEditorStartValues(*model, bench::kWidth, bench::kHeight);
        for (int i = 0; i < 10; ++i) {
            refreshDerivedFields(*model);
            partialFrame(p, *model, kit);
        }
        const double before = residentMiB();
        CommandInterpreter interpreter(*model, nullptr);
        replayLayout(interpreter, splitLayoutText(bench::fullLayoutCommands()));
        const double firstMs = timeMs([&] {
            refreshDerivedFields(*model);
            partialFrame(p, *model, kit);
        }, 1);
        model->focused_text = 7;  // the dragged text, as the editor has it
        std::vector<double> drag;
        int steps = 0;
        const auto start = std::chrono::steady_clock::now();
        constexpr int kDragFrames = 90;
        for (int i = 0; i < kDragFrames; ++i) {
            drag.push_back(timeMs([&] {
                moveText(*model, steps);
                refreshDerivedFields(*model);
                partialFrame(p, *model, kit);
            }, 1));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double after = residentMiB();
        std::snprintf(fullTables, sizeof fullTables, "\nfull-tables reply (430 texts, every element group, %d x %d dots): first frame %.1f ms; "
                    "drag: %.1f frames/s (median %.2f ms a frame); memory over the empty editor %.1f MiB "
                    "(kept dots %.1f MiB, bound %zu MiB)\n",
                    bench::kWidth, bench::kHeight, firstMs, kDragFrames / seconds, median(drag), after - before,
                    static_cast<double>(p.cache.keptBytes()) / (1 << 20), RenderCache::kKeptBytesBound >> 20);
    }
    auto glFrame = [&](Canvas& canvas, ScreenModel& model, RenderCache& withCache, BlockOutput* blocks = nullptr) {
        return [&, blocks] {
            composeFrame(canvas, kit, withCache, model, inputs, blocks);
            glFinish();
            glutSwapBuffers();
        };
    };
    // An editor's drag: one text moves by a dot every frame.
    int step = 0;
    auto editedFrame = [&] {
        dense->texts[7].x += (step++ % 2 == 0) ? 2 : -2;
        composeFrame(kept, kit, keptCache, *dense, inputs, kept.blockOutput());
        glFinish();
        glutSwapBuffers();
    };
    // Warm up: glyph textures, font files, the 12-dot cache, the kept dots.
    glFrame(batched, *dense, cache)();
    glFrame(immediate, *dense, cache)();
    glFrame(runs, *dense, cache)();
    glFrame(kept, *dense, keptCache, kept.blockOutput())();
    recording.clearRecording();
    composeFrame(recording, kit, cache, *dense, inputs);
    size_t points = recording.points().size();

    std::vector<double> e, b, im, rec, ru, ke, ed, cpuEmpty, cpuBatched, cpuRuns, cpuImmediate, cpuKept, cpuEdited;
    for (int r = 0; r < rounds; ++r) {
        e.push_back(timeMs(glFrame(batched, *empty, cache), 1));
        cpuEmpty.push_back(lastCpuMs);
        b.push_back(timeMs(glFrame(batched, *dense, cache), 1));
        cpuBatched.push_back(lastCpuMs);
        ru.push_back(timeMs(glFrame(runs, *dense, cache), 1));
        cpuRuns.push_back(lastCpuMs);
        ke.push_back(timeMs(glFrame(kept, *dense, keptCache, kept.blockOutput()), 1));
        cpuKept.push_back(lastCpuMs);
        ed.push_back(timeMs(editedFrame, 1));
        cpuEdited.push_back(lastCpuMs);
        if (r < std::max(3, rounds / 3)) {
            im.push_back(timeMs(glFrame(immediate, *dense, cache), 1));
            cpuImmediate.push_back(lastCpuMs);
        }
        rec.push_back(timeMs([&] {
            recording.clearRecording();
            composeFrame(recording, kit, cache, *dense, inputs);
        }, 1));
    }
    const double emptyMs = median(e), batchedMs = median(b), immediateMs = median(im), recordingMs = median(rec),
                 runsMs = median(ru), keptMs = median(ke), editedMs = median(ed);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("dense reference layout: 430 texts, 430 elements, %zu GL points per frame\n", points);
    std::printf("%-48s %9.2f ms\n", "empty frame (OpenGL canvas)", emptyMs);
    std::printf("%-48s %9.2f ms  (%.1f x empty)\n", "dense frame, batched points (OpenGL canvas)", batchedMs,
                batchedMs / emptyMs);
    std::printf("%-48s %9.2f ms  (%.1f x empty, %.2f x batched)%s\n", "dense frame, same-colour runs as quads", runsMs,
                runsMs / emptyMs, runsMs / batchedMs, runsOn ? "" : "  [renderer failed calibration: points]");
    std::printf("%-48s %9.2f ms  (%.2f x empty)%s\n", "dense frame, kept dots (sign layer)", keptMs, keptMs / emptyMs,
                kept.blockOutput() ? "" : "  [renderer failed calibration: painted every frame]");
    std::printf("%-48s %9.2f ms  (%.2f x empty)\n", "dense frame, kept dots, one text moving", editedMs,
                editedMs / emptyMs);
    std::printf("%-48s %9.2f ms  (%.1f x empty, %.1f x batched)\n", "dense frame, one call per point", immediateMs,
                immediateMs / emptyMs, immediateMs / batchedMs);
    std::printf("%-48s %9.2f ms  (%.2f x batched frame)\n", "painters only (recording canvas)", recordingMs,
                recordingMs / batchedMs);
    std::printf("CPU time of the whole process per frame: empty %.1f ms; dense: one call per point %.1f ms, batched "
                "%.1f ms, runs %.1f ms, kept dots %.1f ms, kept dots with one text moving %.1f ms\n",
                median(cpuEmpty), median(cpuImmediate), median(cpuBatched), median(cpuRuns), median(cpuKept),
                median(cpuEdited));
    std::printf("point batches per dense frame (batched points): %llu\n",
                static_cast<unsigned long long>(batched.pointBatches() / static_cast<uint64_t>(rounds * 2 + 1)));

    Partial moving(kept), ticking(kept), resting(kept), moving8(kept);
    RenderCache whole8Cache;
    auto dense8 = std::make_unique<ScreenModel>(*dense);
    dense8->dot_scale = 8;
    platform::LocalTime tick = fixedTime;
    RenderKit tickKit = kit;
    tickKit.clock = [&tick] { return tick; };
    int movingSteps = 0, moving8Steps = 0;
    // Warm up: the first frame of each is drawn whole.
    partialFrame(moving, *dense, fixedKit);
    partialFrame(ticking, *dense, tickKit);
    partialFrame(resting, *dense, fixedKit);
    partialFrame(moving8, *dense8, fixedKit);
    glFrame(kept, *dense8, whole8Cache, kept.blockOutput())();

    std::vector<double> e2, mv, tk, rs, mv8, wh8;
    std::vector<double> mvPixels, tkPixels;
    for (int r = 0; r < rounds; ++r) {
        e2.push_back(timeMs(glFrame(batched, *empty, cache), 1));
        mv.push_back(timeMs([&] {
            moveText(*dense, movingSteps);
            partialFrame(moving, *dense, fixedKit);
        }, 1));
        mvPixels.push_back(static_cast<double>(lastDrawnPixels));
        tk.push_back(timeMs([&] {
            tick.second = (tick.second + 1) % 60;
            partialFrame(ticking, *dense, tickKit);
        }, 1));
        tkPixels.push_back(static_cast<double>(lastDrawnPixels));
        rs.push_back(timeMs([&] { partialFrame(resting, *dense, fixedKit); }, 1));
        mv8.push_back(timeMs([&] {
            moveText(*dense8, moving8Steps);
            partialFrame(moving8, *dense8, fixedKit);
        }, 1));
        wh8.push_back(timeMs(glFrame(kept, *dense8, whole8Cache, kept.blockOutput()), 1));
    }
    const double empty2 = median(e2);
    std::printf("\nframes as the window draws them (changed areas only; empty frame measured beside them %.2f ms):\n", empty2);
    std::printf("%-56s %9.2f ms  (%.2f x empty, %.0f pixels drawn)\n", "dense frame, changed areas, one text moving",
                median(mv), median(mv) / empty2, median(mvPixels));
    std::printf("%-56s %9.2f ms  (%.2f x empty, %.0f pixels drawn)\n", "dense frame, changed areas, only the clock",
                median(tk), median(tk) / empty2, median(tkPixels));
    std::printf("%-56s %9.2f ms  (%.2f x empty)\n", "dense frame, changed areas, nothing changed", median(rs),
                median(rs) / empty2);
    std::printf("%-56s %9.2f ms  (%.2f x empty)\n", "dense frame at dot scale 8, changed areas, one text moving",
                median(mv8), median(mv8) / empty2);
    std::printf("%-56s %9.2f ms  (%.2f x empty)\n", "dense frame at dot scale 8, kept dots, whole", median(wh8),
                median(wh8) / empty2);

    // Frame time against the number of items and the dot scale, one text moving.
    std::printf("\nframe time, one text moving (changed areas) / whole frame with kept dots:\n");
    std::printf("%-28s %14s %14s\n", "layout", "changed areas", "whole");
    const int tableRounds = std::max(5, rounds / 3);
    auto row = [&](const std::string& name, ScreenModel& model) {
        Partial p(kept);
        RenderCache wholeCache;
        int steps = 0;
        partialFrame(p, model, fixedKit);
        glFrame(kept, model, wholeCache, kept.blockOutput())();
        std::vector<double> part, whole;
        for (int r = 0; r < tableRounds; ++r) {
            part.push_back(timeMs([&] {
                moveText(model, steps);
                partialFrame(p, model, fixedKit);
            }, 1));
            whole.push_back(timeMs(glFrame(kept, model, wholeCache, kept.blockOutput()), 1));
        }
        std::printf("%-28s %11.2f ms %11.2f ms\n", name.c_str(), median(part), median(whole));
        p.cache.signLayer().release(kept);
        wholeCache.signLayer().release(kept);
    };
    for (int items : {10, 100, 430}) {
        auto model = std::make_unique<ScreenModel>(*dense);
        for (int i = items; i < kTextCount; ++i) model->texts[static_cast<size_t>(i)].visible = 0;
        for (int i = items; i < kElementCount; ++i) model->elements[static_cast<size_t>(i)].visible = 0;
        row(std::to_string(items) + " texts + " + std::to_string(items) + " elements", *model);
    }
    for (int scale : {1, 2, 4, 8}) {
        auto model = std::make_unique<ScreenModel>(*dense);
        model->dot_scale = static_cast<uint8_t>(scale);
        row("all items, dot scale " + std::to_string(scale), *model);
    }

    std::fputs(fullTables, stdout);
    std::filesystem::remove_all(dir);
    return 0;
}
