// The `insmod` command: one data element per line,
// "insmod" slot n "led" "key" colour x y kind digits size stroke numtype point.
#include "signdesk/core/src/fill.h"
#include "signdesk/interpreter.h"

namespace signdesk {
namespace {

constexpr int kFirstSlot = 20;                         // slot - 20 is the element index
constexpr int kLastSlot = kFirstSlot + kElementCount - 1;  // 449

enum Word { kSlot = 0, kColour = 4, kX = 5, kY = 6, kKind = 7, kDigits = 8, kSize = 9, kStroke = 10,
            kNumericType = 11, kPoint = 12 };

}  // namespace

int moduleHandler(CommandInterpreter& interpreter, int /*callerTag*/, int wordCount, const char (*words)[kWordBytes],
                  int /*reserved*/) {
    const detail::Words w(wordCount, words);
    ScreenModel& model = interpreter.model();
    const uint32_t kindValue = w.number(kKind);
    // Positions use a fixed factor of 2, whatever the dot scale is.
    const auto x = static_cast<int32_t>(w.number(kX) * 2u + 1u + static_cast<uint32_t>(kCanvasOriginX));
    const auto y = static_cast<int32_t>(w.number(kY) * 2u + 1u + static_cast<uint32_t>(kCanvasOriginY));

    if (kindValue <= 40) {
        const uint32_t slot = w.number(kSlot);
        if (slot < static_cast<uint32_t>(kFirstSlot) || slot > static_cast<uint32_t>(kLastSlot)) {
            interpreter.noteResult(Outcome::Refused, "insmod slot outside 20-449");
            return 0;
        }
        Digit_unit& e = model.elements[slot - kFirstSlot];
        e.colour = static_cast<uint8_t>(w.number(kColour));
        e.x = x;
        e.y = y;
        e.digits = w.signedNumber(kDigits);
        e.digit_size = w.signedNumber(kSize);
        if (kindValue == kind::kWeekday || kindValue == kind::kWindDirection) {
            const int32_t size = w.signedNumber(kSize);
            e.label_size = size;
            if (size == 12) e.label_size_index = 1;
            else if (size == 16) e.label_size_index = 2;
            else if (size == 24) e.label_size_index = 3;
            else if (size == 32) e.label_size_index = 4;
        }
        if (kindValue >= 22) {
            e.stroke = w.signedNumber(kStroke);
            e.numeric_type = w.signedNumber(kNumericType);
            e.point_position = static_cast<uint8_t>(w.number(kPoint));
            e.kind = static_cast<int32_t>(kindValue);
            e.visible = 1;
        }
        // Kinds 0-21 already exist in the toolbox with their kind: the line
        // only moves and styles them.
        interpreter.noteResult(Outcome::Applied);
        return 0;
    }

    // One element per register kind, inside the register group only.
    const int64_t index = int64_t{group::kRegisterKindOffset} + kindValue;
    if (!group::kRegisters.contains(index > kElementCount ? -1 : static_cast<int>(index))) {
        interpreter.noteResult(Outcome::Refused, "insmod register kind outside 41-190");
        return 0;
    }
    Digit_unit& e = model.elements[static_cast<size_t>(index)];
    e.colour = static_cast<uint8_t>(w.number(kColour));
    e.x = x;
    e.y = y;
    e.digits = w.signedNumber(kDigits);
    e.digit_size = w.signedNumber(kSize);
    e.stroke = w.signedNumber(kStroke);
    e.numeric_type = w.signedNumber(kNumericType);
    e.point_position = static_cast<uint8_t>(w.number(kPoint));
    detail::showFilledSlot(model, group::kRegisters, static_cast<int>(index));
    interpreter.noteResult(Outcome::Applied);
    return 0;
}

}  // namespace signdesk
