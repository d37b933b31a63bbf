// Random lines and reply blocks through the command interpreter, then the
// resulting model through the layout writer and back: nothing may crash or
// touch memory outside the model's tables.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/replay.h"
#include "signdesk/start_values.h"

namespace {

using namespace signdesk;

// One pristine started model, copied for each input (building it costs more than copying).
const ScreenModel& pristine() {
    static const std::unique_ptr<ScreenModel> model = [] {
        auto m = std::make_unique<ScreenModel>();
        applyEditorStartValues(*m, 256, 96);
        return m;
    }();
    return *model;
}

ScreenModel& scratch(int which) {
    static std::unique_ptr<ScreenModel> models[2] = {std::make_unique<ScreenModel>(), std::make_unique<ScreenModel>()};
    *models[which] = pristine();
    return *models[which];
}

}  // namespace

// First byte: bit 0 selects the reply-block path, bits 1-2 the dot scale.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    ScreenModel& model = scratch(0);
    model.dot_scale = static_cast<uint8_t>(1 + ((mode >> 1) & 3));
    CommandInterpreter interpreter(model, nullptr);
    if (mode & 1) {
        std::vector<char> block(text.begin(), text.end());
        interpreter.interpretBlock(block);
    } else {
        replayLayout(interpreter, splitLayoutText(text));
    }

    // Whatever the model now holds can be written and read back.
    cmd_unit writer(model, nullptr);
    const std::string saved = writer.layoutText();
    ScreenModel& again = scratch(1);
    CommandInterpreter reader(again, nullptr);
    replayLayout(reader, splitLayoutText(saved));
    return 0;
}
