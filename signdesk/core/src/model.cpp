/*
 * Gives a new screen model its fixed identities: each LED module its column and row, stored row by
 * row, and each text its data id.
 */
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
    for (int i = 0; i < kTextCount; ++i) texts[static_cast<size_t>(i)].data_id = startDataId(i);
}

}  // namespace signdesk
