#pragma once
// The pictures of the program file: their slots in the screen model and
// their bitmaps, converted by the photomill plug-in at start-up.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "signdesk/model.h"
#include "signdesk/program_file.h"

namespace signdesk {

// Converts a JPEG file into a BMP file (the photomill plug-in's JpgToBmp).
using PictureConverter = std::function<void(const std::string& source, const std::string& bitmap)>;

// Registers the picture regions 0-9 in the model's picture slots and asks the
// converter (when given) for each picture's bitmap next to the program.
void registerPictures(ScreenModel& model, const std::array<RegionRecord, kRegionCount>& regions,
                      std::string_view programDirectory, const PictureConverter& convert);

}  // namespace signdesk
