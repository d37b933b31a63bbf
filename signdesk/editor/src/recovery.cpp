// The recovery copy of unsaved work: written every kRecoveryInterval while
// the layout is unsaved and before the daily restart, offered at the next
// start, and done with once the layout is saved or the copy discarded.
#include <cstdio>
#include <memory>

#include "signdesk/editor/editor.h"
#include "signdesk/editor/panels.h"
#include "signdesk/interpreter.h"
#include "signdesk/replay.h"
#include "signdesk/start_values.h"

namespace signdesk::editor {

void Editor::writeRecoveryCopy() {
    // A copy from an earlier run that nobody has answered yet is not overwritten.
    if (state_.prompt == Prompt::Recovery) return;
    const std::string text = currentLayoutText();
    if (text == savedLayout_) {
        // Back to what the file holds (by undo, say): nothing to recover.
        if (!recoveryWritten_.empty()) storage_.removeRecovery();
        recoveryWritten_.clear();
        return;
    }
    if (text == recoveryWritten_) return;
    const StoreOutcome out = storage_.writeRecovery(text);
    if (out.ok) {
        recoveryWritten_ = text;
        return;
    }
    std::fprintf(stderr, "signdesk: the recovery copy was not written: %s: %s\n", out.where.c_str(),
                 out.problem.c_str());
    setStatus(StatusKind::Failure, "恢复副本写不进: " + out.where + ": " + out.problem);
}

void Editor::tick(std::chrono::steady_clock::time_point now) {
    if (!lastRecoveryCheck_) lastRecoveryCheck_ = now;
    if (now - *lastRecoveryCheck_ < kRecoveryInterval) return;
    lastRecoveryCheck_ = now;
    writeRecoveryCopy();
}

void Editor::keepUnsavedWork() { writeRecoveryCopy(); }

void Editor::offerRecovery() {
    const auto text = storage_.readRecovery();
    if (!text) return;
    // A copy that holds nothing the layout file does not is not worth a question.
    if (*text == savedLayout_) {
        storage_.removeRecovery();
        return;
    }
    std::fprintf(stderr, "signdesk: unsaved changes of an earlier run are kept in %s\n",
                 storage_.recoveryPath().c_str());
    state_.prompt = Prompt::Recovery;
    state_.promptBar = makePromptBar(Prompt::Recovery);
    setStatus(StatusKind::Question, "上次未保存的修改保存在 " + storage_.recoveryPath() + ": 恢复, 还是丢弃?");
}

// The model as the start-up builds it, with `text` as the layout file; the
// pictures (from the program file) stay. The whole change is one step.
bool Editor::restoreLayout(const std::string& text) {
    const int32_t width = model_.modules[0].width, height = model_.modules[0].height;
    const auto pictures = model_.pictures;
    auto fresh = std::make_unique<ScreenModel>();
    applyEditorStartValues(*fresh, width, height);
    fresh->pictures = pictures;
    CommandInterpreter interpreter(*fresh, nullptr);
    const ReplaySummary summary = replayLayout(interpreter, splitLayoutText(text));
    if (summary.lines == 0) return false;
    buildPanels(*fresh);
    model_ = *fresh;
    endAction();
    return true;
}

}  // namespace signdesk::editor
