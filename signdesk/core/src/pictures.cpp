#include <algorithm>

#include "signdesk/pictures.h"
#include "signdesk/text_metrics.h"

namespace signdesk {

void registerPictures(ScreenModel& model, const std::array<RegionRecord, kRegionCount>& regions,
                      std::string_view programDirectory, const PictureConverter& convert) {
    for (int k = 0; k < kPictureCount; ++k) {
        const RegionRecord& r = regions[static_cast<size_t>(k)];
        if (r.type != kRegionPicture) continue;
        graph_draw& slot = model.pictures[static_cast<size_t>(k)];
        slot.has_image = 1;
        slot.active = 1;
        // Only the position is multiplied by the dot scale; width and height are taken over as
        // they are.
        slot.x = r.x * model.dot_scale;
        slot.y = r.y * model.dot_scale;
        slot.width = r.width;
        slot.height = r.height;
        slot.effect = 0;

        // The file name is what follows the last separator (either kind: the
        // program file may come from a Windows machine).
        const std::string_view path = textOf(r.image_path);
        const size_t separator = path.find_last_of("\\/");
        const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
        std::string source(programDirectory);
        source += name;
        source.resize(gbkCutLength(source, 399));
        // Only the last extension is replaced: "D:\pics\a.b.jpg" gives "a.b.bmp".
        const size_t dot = name.find_last_of('.');
        std::string bitmap(programDirectory);
        bitmap += name.substr(0, dot);
        bitmap += ".bmp";
        copyText(slot.bitmap_path, bitmap);
        if (convert) convert(source, textOf(slot.bitmap_path).data());
    }
}

}  // namespace signdesk
