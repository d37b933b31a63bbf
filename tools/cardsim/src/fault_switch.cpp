#include "tools/cardsim/src/fault_switch.h"

#include <charconv>

namespace cardsim {

std::string_view faultModeName(FaultMode mode) {
    switch (mode) {
        case FaultMode::Normal: return "normal";
        case FaultMode::Slow: return "slow";
        case FaultMode::Silent: return "silent";
        case FaultMode::Close: return "close";
        case FaultMode::Trickle: return "trickle";
    }
    return "normal";
}

std::optional<FaultMode> parseFaultMode(std::string_view word) {
    for (FaultMode mode :
         {FaultMode::Normal, FaultMode::Slow, FaultMode::Silent, FaultMode::Close, FaultMode::Trickle}) {
        if (word == faultModeName(mode)) return mode;
    }
    return std::nullopt;
}

std::string describe(const FaultSetting& setting) {
    std::string text(faultModeName(setting.mode));
    if (setting.mode == FaultMode::Slow || setting.mode == FaultMode::Trickle)
        text += " (" + std::to_string(setting.slowMs) + " ms)";
    return text;
}

namespace {
// Counting '\r' as blank lets a control file with CRLF line ends parse like one with plain
// newlines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Consumes the word from text, so repeated calls walk along the line. An empty result means that
// only blanks were left.
std::string_view nextWord(std::string_view& text) {
    size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}
}  // namespace

std::optional<FaultSetting> parseControlText(std::string_view text, const FaultSetting& current,
                                             std::string* error) {
    auto fail = [&](std::string message) -> std::optional<FaultSetting> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::string_view rest = line;
        const std::string_view word = nextWord(rest);
        if (word.empty() || word.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        const auto mode = parseFaultMode(word);
        if (!mode) return fail("unknown mode \"" + std::string(word) + "\" (normal, slow [ms], silent, close, trickle [ms])");
        FaultSetting setting = current;
        setting.mode = *mode;
        const std::string_view delay = nextWord(rest);
        if (!delay.empty()) {
            uint32_t ms = 0;
            const auto [ptr, ec] = std::from_chars(delay.data(), delay.data() + delay.size(), ms);
            if ((*mode != FaultMode::Slow && *mode != FaultMode::Trickle) || ec != std::errc() ||
                ptr != delay.data() + delay.size())
                return fail("unexpected \"" + std::string(delay) +
                            "\" after the mode (only slow and trickle take a delay in ms)");
            setting.slowMs = ms;
        }
        if (!nextWord(rest).empty()) return fail("too many words on the mode line");
        return setting;
    }
    return fail("no mode given");
}

FaultSetting FaultSwitch::cycle() {
    FaultSetting setting = get();
    switch (setting.mode) {
        case FaultMode::Normal: setting.mode = FaultMode::Slow; break;
        case FaultMode::Slow: setting.mode = FaultMode::Silent; break;
        case FaultMode::Silent: setting.mode = FaultMode::Close; break;
        case FaultMode::Close:
        case FaultMode::Trickle: setting.mode = FaultMode::Normal; break;
    }
    set(setting);
    return setting;
}

}  // namespace cardsim
