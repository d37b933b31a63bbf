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

#include "bake.h"
#include "platform/code_page.h"
#include "signdesk/model.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/gl_canvas.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/start_values.h"
#include "signdesk/text_metrics.h"
#include "virtual_display.h"

namespace {

using namespace signdesk;
using namespace signdesk::render;

// The way the frame was first drawn: every point its own glBegin/glEnd with
// its own colour and size. Everything else as the OpenGL canvas draws it.
class ImmediateCanvas final : public Canvas {
public:
    void setColor(Rgb c) override { inner_.setColor(c); }
    Rgb color() const override { return inner_.color(); }
    void setPointSize(float s) override { size_ = s; }
    float pointSize() const override { return size_; }
    void setLineWidth(float w) override { inner_.setLineWidth(w); }
    void setLineStipple(int f, uint16_t p) override { inner_.setLineStipple(f, p); }
    void pushTranslation(float dx, float dy) override { inner_.pushTranslation(dx, dy); }
    void popTranslation() override { inner_.popTranslation(); }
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
    applyEditorStartValues(m, 1280, 780);
    const uint8_t sizes[] = {12, 16, 24, 32, 12, 16};
    const char* texts[] = {"Temp 25.6", "欢迎光临", "A\\C2B\\C3C", "安全生产", "Line\\C4Two", "值班 ABC"};
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = m.texts[static_cast<size_t>(i)];
        t.visible = t.enabled = 1;
        t.font_size = (i % 43 == 0) ? 48 : sizes[i % 6];
        t.colour = i % 7;
        t.text_kind = static_cast<uint8_t>(i % 4 == 1 ? kScrollingConstant : kStaticConstant);
        t.box_width = 200;
        t.x = 266 + (i % 10) * 250;
        t.y = 150 + (i / 10) * 36;
        copyText(t.text, gbk(texts[i % 6]));
    }
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& e = m.elements[static_cast<size_t>(i)];
        e.visible = 1;
        e.colour = static_cast<uint8_t>(i % 7);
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

std::string gbk(const char* utf8) { return platform::utf8ToGbk(utf8).value_or(utf8); }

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
    std::filesystem::remove_all(dir);
    return 0;
}
