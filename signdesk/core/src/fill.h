#pragma once
// Helpers shared by the command handlers: reading words and filling the
// next slot of a group.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "signdesk/interpreter.h"
#include "signdesk/model.h"

namespace signdesk::detail {

class Words {
public:
    Words(int count, const char (*words)[kWordBytes]) : count_(count), words_(words) {}
    int count() const { return count_; }
    // The word, or empty when absent.
    std::string_view text(int i) const {
        if (i < 0 || i >= count_) return {};
        const char* w = words_[i];
        size_t n = 0;
        while (n < kWordBytes && w[n] != '\0') ++n;
        return std::string_view(w, n);
    }
    uint32_t number(int i) const { return parseNumber(text(i)); }
    int32_t signedNumber(int i) const { return static_cast<int32_t>(number(i)); }
    // Whether every one of the words reads as at most `limit`.
    bool allAtMost(std::initializer_list<int> words, uint32_t limit) const {
        for (const int i : words)
            if (number(i) > limit) return false;
        return true;
    }

private:
    int count_;
    const char (*words_)[kWordBytes];
};

// The largest number a command may give for a place or a size in dots (or
// a digit count, digit size or scroll speed). No sign is wider: larger
// values, as a corrupt file or a card's reply may hold, would overflow the
// pixel arithmetic of the editor and the painters (at dot scale 255 this
// is 16.7 million pixels, far inside 32 bits even when added up), so a
// line with one is refused whole.
inline constexpr uint32_t kLargestSignNumber = 65535;
inline constexpr const char* kBeyondTheSign = "a place or size beyond 65535 dots";

// a * b with 32-bit wrap-around, stored as a signed 32-bit field.
inline int32_t scaled(uint32_t value, uint8_t dotScale) { return static_cast<int32_t>(value * dotScale); }
inline int32_t scaledDifference(uint32_t to, uint32_t from, uint8_t dotScale) {
    return static_cast<int32_t>((to - from) * dotScale);
}

// After a slot of a group is filled: it and the slot after it (the group's
// new toolbox prototype, when the group has one more slot) become visible.
inline void showFilledSlot(ScreenModel& model, ElementGroup group, int index) {
    model.elements[static_cast<size_t>(index)].visible = 1;
    if (index + 1 <= group.last) model.elements[static_cast<size_t>(index + 1)].visible = 1;
}

}  // namespace signdesk::detail
