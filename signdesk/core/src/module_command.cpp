// The `insmod` command: one data element per line,
// "insmod" slot n "led" "key" colour x y kind digits size stroke numtype point.
#include "signdesk/core/src/fill.h"
#include "signdesk/interpreter.h"

namespace signdesk {
namespace {

constexpr int kFirstSlot = 20;                         // slot - 20 is the element index
constexpr int kLastSlot = kFirstSlot + kElementCount - 1;  // 449

// The writer's companion lines of temperature and humidity elements.
constexpr uint32_t kCompanionSlotOffset = 1000;
constexpr uint32_t kCompanionN = 20;
// A counter's kind as its module line gives it.
constexpr uint32_t kCounterKindOffset = 41;

enum Word { kSlot = 0, kN = 1, kColour = 4, kX = 5, kY = 6, kKind = 7, kDigits = 8, kSize = 9, kStroke = 10,
            kNumericType = 11, kPoint = 12 };

}  // namespace

int moduleHandler(CommandInterpreter& interpreter, int /*callerTag*/, int wordCount, const char (*words)[kWordBytes],
                  int /*reserved*/) {
    const detail::Words w(wordCount, words);
    ScreenModel& model = interpreter.model();
    if (!w.allAtMost({kX, kY, kDigits, kSize}, detail::kLargestSignNumber)) {
        interpreter.noteResult(Outcome::Refused, detail::kBeyondTheSign);
        return 0;
    }
    const uint32_t kindValue = w.number(kKind);
    const uint32_t slot = w.number(kSlot);
    // The two lines the writer adds after a temperature or humidity element
    // (slot + 1000, n = 20, X + 4000 dots) are for the card: the element
    // itself came back with the line before.
    if (slot >= kCompanionSlotOffset + kFirstSlot && w.number(kN) == kCompanionN) {
        interpreter.noteResult(Outcome::NoEffect);
        return 0;
    }
    // Positions use a fixed factor of 2, whatever the dot scale is.
    const auto x = static_cast<int32_t>(w.number(kX) * 2u + 1u + static_cast<uint32_t>(kCanvasOriginX));
    const auto y = static_cast<int32_t>(w.number(kY) * 2u + 1u + static_cast<uint32_t>(kCanvasOriginY));
    const auto style = [&](Digit_unit& e) {
        e.colour = static_cast<uint8_t>(w.number(kColour));
        e.x = x;
        e.y = y;
        e.digits = w.signedNumber(kDigits);
        e.digit_size = w.signedNumber(kSize);
        e.stroke = w.signedNumber(kStroke);
        e.numeric_type = w.signedNumber(kNumericType);
        e.point_position = static_cast<uint8_t>(w.number(kPoint));
    };

    // A counter (kinds 0-4) is written as kind + 41, like a register, but
    // with its own slot in the fixed group (where no register ever lives).
    const int64_t fixedIndex = int64_t{slot} - kFirstSlot;
    const auto inGroup = [&](ElementGroup g) { return fixedIndex >= g.first && fixedIndex <= g.last; };
    if (kindValue >= kCounterKindOffset && kindValue <= kCounterKindOffset + kind::kCounterLast &&
        inGroup(group::kFixedData)) {
        Digit_unit& e = model.elements[static_cast<size_t>(fixedIndex)];
        style(e);
        e.kind = static_cast<int32_t>(kindValue - kCounterKindOffset);
        e.visible = 1;
        interpreter.noteResult(Outcome::Applied);
        return 0;
    }

    if (kindValue <= 40) {
        if (slot < static_cast<uint32_t>(kFirstSlot) || slot > static_cast<uint32_t>(kLastSlot)) {
            interpreter.noteResult(Outcome::Refused, "insmod slot outside 20-449");
            return 0;
        }
        Digit_unit& e = model.elements[slot - kFirstSlot];
        // Words 10-12 (stroke, numeric type, point) are written for every
        // kind and come back for every kind.
        style(e);
        if (kindValue == kind::kWeekday || kindValue == kind::kWindDirection) {
            const int32_t size = w.signedNumber(kSize);
            e.label_size = size;
            if (size == 12) e.label_size_index = 1;
            else if (size == 16) e.label_size_index = 2;
            else if (size == 24) e.label_size_index = 3;
            else if (size == 32) e.label_size_index = 4;
        }
        // Kinds 0-21 already exist in the toolbox with their kind: the line
        // moves and styles them (and shows one that was taken from a slot
        // the toolbox had not shown yet). The kind is the line's, which is
        // the slot's unless the user changed it.
        e.kind = static_cast<int32_t>(kindValue);
        e.visible = 1;
        interpreter.noteResult(Outcome::Applied);
        return 0;
    }

    // A register goes back into the slot the writer wrote it from (its kind
    // may have been changed there); a line from elsewhere, into the slot of
    // its kind. Either stays inside the register group.
    const int64_t index = inGroup(group::kRegisters) ? fixedIndex : int64_t{group::kRegisterKindOffset} + kindValue;
    if (!group::kRegisters.contains(index > kElementCount ? -1 : static_cast<int>(index)) ||
        kindValue > static_cast<uint32_t>(kind::kRegisterLast)) {
        interpreter.noteResult(Outcome::Refused, "insmod register kind outside 41-190");
        return 0;
    }
    Digit_unit& e = model.elements[static_cast<size_t>(index)];
    style(e);
    e.kind = static_cast<int32_t>(kindValue);
    detail::showFilledSlot(model, group::kRegisters, static_cast<int>(index));
    interpreter.noteResult(Outcome::Applied);
    return 0;
}

}  // namespace signdesk
