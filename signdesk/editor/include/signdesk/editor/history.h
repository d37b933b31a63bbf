#pragma once
// Undo and redo of the user's actions on the screen model. Each step holds
// only the bytes an action changed (before and after), found by comparing
// the model with a copy taken at the previous step; what the frame and the
// card change on their own (hovered and pressed buttons, panels, shown and
// live texts, focus and selection, the rubber band) is not part of a step.
// The history keeps at most kMaxSteps steps and kStepBudget bytes of them,
// dropping the oldest first, so that it stays far below 16 MiB with the
// copy whatever the layout.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "signdesk/model.h"

namespace signdesk::editor {

class ModelHistory {
public:
    static constexpr size_t kMaxSteps = 1000;
    static constexpr size_t kStepBudget = 10u << 20;

    explicit ModelHistory(const ScreenModel& model);

    // Records what changed since the last step (or since the history was
    // started or taken up again) as one step. False when nothing did; a new
    // step drops whatever could be redone.
    bool record(const ScreenModel& model);
    // Takes the model as it is as the start of the next step, without a
    // step for what changed (a change that is not the user's).
    void takeUp(const ScreenModel& model);

    // Back / forward by one step; false when there is none. Changes since
    // the last step are recorded first, so they are what an undo takes back.
    bool undo(ScreenModel& model);
    bool redo(ScreenModel& model);

    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }
    // Bytes held by the steps, and by the whole history with its copy.
    size_t stepBytes() const { return bytes_; }
    size_t memoryBytes() const { return bytes_ + sizeof(ScreenModel); }

private:
    struct Run {
        uint32_t offset = 0;
        std::vector<uint8_t> before, after;
    };
    struct Step {
        std::vector<Run> runs;
        size_t bytes = 0;
    };

    Step difference(const ScreenModel& model);
    void push(std::deque<Step>& steps, Step step);
    void apply(const Step& step, bool forward, ScreenModel& model);

    std::unique_ptr<ScreenModel> copy_;
    std::deque<Step> undo_, redo_;
    size_t bytes_ = 0;
};

// Copies into `to` the fields of `from` that are not the user's content
// (see above); a step never holds them.
void copyTransientFields(const ScreenModel& from, ScreenModel& to);

}  // namespace signdesk::editor
