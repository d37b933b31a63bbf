#include "signdesk/editor/history.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace signdesk::editor {
namespace {

static_assert(std::is_trivially_copyable_v<ScreenModel>, "steps copy the model's bytes");

// Changed bytes closer than this are kept in one run (a run costs more
// than a few equal bytes).
constexpr size_t kJoinGap = 16;
constexpr size_t kRunOverhead = sizeof(uint32_t) + 2 * sizeof(std::vector<uint8_t>);

const uint8_t* bytesOf(const ScreenModel& m) { return reinterpret_cast<const uint8_t*>(&m); }
uint8_t* bytesOf(ScreenModel& m) { return reinterpret_cast<uint8_t*>(&m); }

template <typename Item>
void copyButtons(const Item& from, Item& to) {
    std::copy(std::begin(from.property_buttons), std::end(from.property_buttons), std::begin(to.property_buttons));
    std::copy(std::begin(from.move_buttons), std::end(from.move_buttons), std::begin(to.move_buttons));
    to.property_pressed = from.property_pressed;
    to.property_hovered = from.property_hovered;
    to.property_pressed_flag = from.property_pressed_flag;
    to.move_pressed = from.move_pressed;
    to.move_hovered = from.move_hovered;
    to.move_pressed_flag = from.move_pressed_flag;
    to.selected = from.selected;
}

}  // namespace

void copyTransientFields(const ScreenModel& from, ScreenModel& to) {
    for (size_t i = 0; i < from.texts.size(); ++i) {
        const string_draw& a = from.texts[i];
        string_draw& b = to.texts[i];
        copyButtons(a, b);
        std::memcpy(b.shown_text, a.shown_text, sizeof b.shown_text);
        std::memcpy(b.live_text, a.live_text, sizeof b.live_text);
        b.has_live_text = a.has_live_text;
        std::copy(std::begin(a.frame_colour), std::end(a.frame_colour), std::begin(b.frame_colour));
    }
    for (size_t i = 0; i < from.elements.size(); ++i) {
        const Digit_unit& a = from.elements[i];
        Digit_unit& b = to.elements[i];
        copyButtons(a, b);
        b.buttons_shown = a.buttons_shown;
    }
    to.rubber_band = from.rubber_band;
    to.table_build = from.table_build;
    to.focused_element = from.focused_element;
    to.focused_text = from.focused_text;
}

ModelHistory::ModelHistory(const ScreenModel& model) : copy_(std::make_unique<ScreenModel>(model)) {}

ModelHistory::Step ModelHistory::difference(const ScreenModel& model) {
    copyTransientFields(model, *copy_);
    const uint8_t* now = bytesOf(model);
    const uint8_t* was = bytesOf(*copy_);
    constexpr size_t size = sizeof(ScreenModel);
    Step step;
    size_t at = 0;
    while (at < size) {
        // Whole blocks first: most of the model is the same.
        constexpr size_t kBlock = 256;
        if (at + kBlock <= size && std::memcmp(now + at, was + at, kBlock) == 0) {
            at += kBlock;
            continue;
        }
        if (now[at] == was[at]) {
            ++at;
            continue;
        }
        size_t end = at + 1, same = 0;
        while (end < size && same < kJoinGap) {
            same = now[end] == was[end] ? same + 1 : 0;
            ++end;
        }
        end -= same;
        Run run;
        run.offset = static_cast<uint32_t>(at);
        run.before.assign(was + at, was + end);
        run.after.assign(now + at, now + end);
        step.bytes += 2 * (end - at) + kRunOverhead;
        step.runs.push_back(std::move(run));
        at = end;
    }
    return step;
}

void ModelHistory::push(std::deque<Step>& steps, Step step) {
    bytes_ += step.bytes;
    steps.push_back(std::move(step));
    // The oldest steps go first; a single step larger than the budget
    // cannot be kept at all.
    while (!undo_.empty() && (bytes_ > kStepBudget || undo_.size() > kMaxSteps)) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
    while (!redo_.empty() && bytes_ > kStepBudget) {
        bytes_ -= redo_.front().bytes;
        redo_.pop_front();
    }
}

bool ModelHistory::record(const ScreenModel& model) {
    Step step = difference(model);
    if (step.runs.empty()) return false;
    std::memcpy(static_cast<void*>(copy_.get()), &model, sizeof(ScreenModel));
    for (const Step& s : redo_) bytes_ -= s.bytes;
    redo_.clear();
    push(undo_, std::move(step));
    return true;
}

void ModelHistory::takeUp(const ScreenModel& model) {
    std::memcpy(static_cast<void*>(copy_.get()), &model, sizeof(ScreenModel));
}

void ModelHistory::apply(const Step& step, bool forward, ScreenModel& model) {
    uint8_t* bytes = bytesOf(model);
    for (const Run& run : step.runs) {
        const std::vector<uint8_t>& content = forward ? run.after : run.before;
        std::memcpy(bytes + run.offset, content.data(), content.size());
    }
    takeUp(model);
}

bool ModelHistory::undo(ScreenModel& model) {
    record(model);
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    bytes_ -= step.bytes;
    apply(step, false, model);
    push(redo_, std::move(step));
    return true;
}

bool ModelHistory::redo(ScreenModel& model) {
    // Changes since the last step would be lost by a redo over them: they
    // become a step, and a new step ends what could be redone.
    if (record(model) || redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    bytes_ -= step.bytes;
    apply(step, true, model);
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
    return true;
}

}  // namespace signdesk::editor
