// A layout replayed from fuzz input and drawn as a whole frame through the
// recording canvas (keeping the first points of a frame and counting the
// rest): the painters take whatever the layout holds (any 32-bit number a
// crafted cmd.txt can carry), and one frame stays within a bound of drawing
// work. Byte 0: bit 0 marks every item selected, bit 1 turns the
// rubber band on, bits 2-3 choose the dot scale; the rest is the layout.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "signdesk/derived_fields.h"
#include "signdesk/interpreter.h"
#include "signdesk/paths.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/replay.h"
#include "signdesk/start_values.h"
#include "signdesk/testing/font_fixture.h"

namespace {

using namespace signdesk;
using namespace signdesk::render;

// Drawing primitives one frame may take; the densest layouts the editor
// can build stay far below.
constexpr size_t kMaxPrimitivesPerFrame = 20'000'000;
// Points of a frame the canvas keeps; the painters run the same way
// whatever it keeps.
constexpr size_t kKeptPoints = 64;

struct Painters {
    testing::FontFixture fonts;
    BitmapFontFiles files{fonts.directory()};
    BitmapTextPainter text{files};
    RenderKit kit{text};
    std::unique_ptr<ScreenModel> pristine = [] {
        auto m = std::make_unique<ScreenModel>();
        applyEditorStartValues(*m, 256, 96);
        return m;
    }();
    std::unique_ptr<ScreenModel> model = std::make_unique<ScreenModel>();
    std::FILE* sink = std::fopen("/dev/null", "w");
};

Painters& painters() {
    static Painters* p = [] {
        auto* made = new Painters;
        // A fixed clock: the same input draws the same frame.
        made->kit.clock = [] { return platform::LocalTime{2024, 2, 29, 23, 59, 58, 999, 4}; };
        return made;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Painters& p = painters();
    const uint8_t mode = data[0];
    ScreenModel& model = *p.model;
    model = *p.pristine;
    model.dot_scale = static_cast<uint8_t>(1 + ((mode >> 2) & 3));
    CommandInterpreter interpreter(model, p.sink);
    replayLayout(interpreter, splitLayoutText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    if (mode & 1) {
        for (auto& e : model.elements) e.selected = 1;
        for (auto& t : model.texts) t.selected = 1;
    }
    refreshDerivedFields(model);
    RecordingCanvas canvas(kKeptPoints);
    RenderCache cache;
    FrameInputs inputs;
    inputs.rubberBandMode = (mode & 2) != 0;
    inputs.coordinateDisplay = true;
    composeFrame(canvas, p.kit, cache, model, inputs);
    if (canvas.primitives() > kMaxPrimitivesPerFrame) {
        std::fprintf(stderr, "a frame took %zu primitives\n", canvas.primitives());
        std::abort();
    }
    return 0;
}
