#include "tools/cardsim/src/firmware_options.h"

#include <charconv>

#include "platform/host_port.h"
#include "tools/cardsim/src/firmware_frame.h"

namespace cardsim {

namespace {
// The number must fill the whole text: "", "-1", "12x" and 4294967296 fail. After a failure the
// value may still have changed, since "12x" stores 12 before the end is tested.
bool parseUnsigned(std::string_view text, uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::optional<FaultPoint> parseFaultPoint(std::string_view text) {
    FaultPoint point;
    std::string_view word = text;
    // "write:2" splits into "write" and index 2. "write" alone leaves the index unset, which
    // stands for each such frame, and "write:" is refused because its number is empty.
    if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        word = text.substr(0, colon);
        uint32_t index = 0;
        if (!parseUnsigned(text.substr(colon + 1), index)) return std::nullopt;
        point.index = index;
    }
    // An empty word, as in ":2", is refused here along with unknown ones.
    const auto code = commandFromWord(word);
    if (!code) return std::nullopt;
    point.code = *code;
    return point;
}

// Writes the form that parseFaultPoint reads, so a described point can be parsed back.
std::string describe(const FaultPoint& point) {
    std::string text(commandWord(point.code));
    if (point.index) text += ":" + std::to_string(*point.index);
    return text;
}

// The command words and the default delay are spelled out by hand, so a change to either must be
// repeated in this text.
const char* firmwareUsageText() {
    return "\n"
           "Firmware side (started by --firmware-listen): a framed peer that checks every\n"
           "download command frame, keeps the written bytes of main and NAND flash,\n"
           "checks the image CRC-32 announced by KX_BEGIN and acknowledges each frame.\n"
           "\n"
           "  --firmware-listen ADDR:PORT   address of the firmware side; the chosen\n"
           "                                address is printed as \"cardsim: firmware side\n"
           "                                listening on ADDR:PORT\"\n"
           "  --firmware-main-file FILE     write the main image here when it is complete\n"
           "                                and at stop\n"
           "  --firmware-nand-file FILE     the same for the NAND image\n"
           "  --firmware-refuse POINT       answer POINT with the failure flag\n"
           "  --firmware-wrong-code POINT   echo a wrong command code at POINT\n"
           "  --firmware-slow POINT         answer POINT after --firmware-slow-ms\n"
           "  --firmware-slow-ms MS         delay of --firmware-slow (default 1500)\n"
           "  --firmware-drop POINT         close the connection when POINT arrives\n"
           "\n"
           "POINT is a command (begin, erase, write, nerase, nwrite, enboot), optionally\n"
           "with the index of its frame on the connection counted from 0 (KX_BEGIN starts\n"
           "the count again): \"write:2\" is the third main-flash block, \"erase\" every\n"
           "erase. The fault options may be given several times.\n";
}

// Looks at the prefix only. A misspelled name such as "--firmware-foo" passes here and gets its
// error from the last branch of parseFirmwareOption.
bool isFirmwareOption(std::string_view name) { return name.starts_with("--firmware-"); }

bool parseFirmwareOption(std::string_view name, std::string_view value, FirmwareOptions& options, std::string& error) {
    const auto point = [&](std::vector<FaultPoint>& into) {
        const auto parsed = parseFaultPoint(value);
        if (!parsed) {
            error = std::string(name) + ": \"" + std::string(value) +
                    "\" is not a command (begin, erase, write, nerase, nwrite, enboot) with an optional :INDEX";
            return false;
        }
        into.push_back(*parsed);
        return true;
    };
    if (name == "--firmware-listen") {
        if (std::string refusal; !platform::parseHostPort(value, refusal, {.portZero = true})) {
            error = std::string(name) + ": " + refusal;
            return false;
        }
        options.listen = value;
    } else if (name == "--firmware-main-file") {
        options.mainFile = value;
    } else if (name == "--firmware-nand-file") {
        options.nandFile = value;
    } else if (name == "--firmware-refuse") {
        return point(options.faults.refuse);
    } else if (name == "--firmware-wrong-code") {
        return point(options.faults.wrongCode);
    } else if (name == "--firmware-slow") {
        return point(options.faults.slow);
    } else if (name == "--firmware-drop") {
        return point(options.faults.drop);
    } else if (name == "--firmware-slow-ms") {
        if (!parseUnsigned(value, options.faults.slowMs)) {
            error = std::string(name) + ": \"" + std::string(value) + "\" is not a number of milliseconds";
            return false;
        }
    } else {
        error = "unknown option \"" + std::string(name) + "\"";
        return false;
    }
    return true;
}

}  // namespace cardsim
