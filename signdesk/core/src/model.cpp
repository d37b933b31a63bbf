#include "signdesk/model.h"

namespace signdesk {

ScreenModel::ScreenModel() {
    for (int r = 0; r < kModuleRows; ++r) {
        for (int c = 0; c < kModuleColumns; ++c) {
            led_unit& module = modules[static_cast<size_t>(r * kModuleColumns + c)];
            module.column = c;
            module.row = r;
        }
    }
    // Texts 0..214 answer to their own index; 215..429 to 50, 51, ... kept
    // to the field's 8 bits (so 421..429 answer to 0..8).
    for (int i = 0; i < kTextCount; ++i) {
        texts[static_cast<size_t>(i)].data_id = static_cast<uint8_t>(i < 215 ? i : 50 + (i - 215));
    }
}

}  // namespace signdesk
