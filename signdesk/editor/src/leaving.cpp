// Saving and leaving: the save button, Ctrl+S, the close button and the
// window manager's close, and the prompt that asks before unsaved work is
// dropped.
#include "signdesk/editor/editor.h"

namespace signdesk::editor {
namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kCtrlS = 19;

}  // namespace

void Editor::save() {
    const StoreOutcome out = storage_.saveLayoutAndProgram();
    if (!out.layoutText.empty()) {
        // The layout file holds this text now: the recovery copy is done with.
        savedLayout_ = out.layoutText;
        storage_.removeRecovery();
        recoveryWritten_.clear();
    }
    if (out.ok) setStatus(StatusKind::Success, "已保存: " + out.where);
    else setStatus(StatusKind::Failure, "保存失败: " + out.where + ": " + out.problem);
}

void Editor::saveAndEnd() {
    save();
    if (state_.status.kind == StatusKind::Success) port_.endProgram(0);
}

void Editor::askBeforeLeaving(std::string question) {
    state_.prompt = Prompt::Leaving;
    state_.promptBar = makePromptBar(Prompt::Leaving);
    setStatus(StatusKind::Question, std::move(question));
}

void Editor::requestClose() {
    if (state_.prompt == Prompt::Leaving) return;
    // A recovery copy not yet answered stays where it is for the next start.
    state_.prompt = Prompt::None;
    if (layoutUnsaved()) return askBeforeLeaving("布局有未保存的修改: 保存后退出, 放弃修改退出, 还是继续编辑?");
    endWithProgramFile();
}

void Editor::endWithProgramFile() {
    const StoreOutcome out = storage_.storeProgramFile();
    if (!out.ok)
        return askBeforeLeaving("程序文件保存失败: " + out.where + ": " + out.problem + ". 仍要退出吗?");
    port_.endProgram(0);
}

void Editor::answerPrompt(int button) {
    const Prompt asked = state_.prompt;
    if (asked == Prompt::Leaving) {
        if (button == prompt::kSave) {
            save();
            if (state_.status.kind == StatusKind::Success) {
                state_.prompt = Prompt::None;
                return port_.endProgram(0);
            }
            // Still unsaved: the question stays, with the reason.
            setStatus(StatusKind::Question, state_.status.text + ". 放弃修改退出, 还是继续编辑?");
        } else if (button == prompt::kDiscard) {
            state_.prompt = Prompt::None;
            storage_.removeRecovery();
            storage_.storeProgramFile();
            port_.endProgram(0);
        } else if (button == prompt::kStay) {
            state_.prompt = Prompt::None;
            state_.status = {};
        }
        return;
    }
    if (asked == Prompt::Recovery) {
        if (button == prompt::kRestore) {
            state_.prompt = Prompt::None;
            const auto text = storage_.readRecovery();
            if (text && restoreLayout(*text)) {
                recoveryWritten_ = *text;
                setStatus(StatusKind::Success, "已恢复上次未保存的修改 (尚未保存到布局文件)");
            } else {
                setStatus(StatusKind::Failure, "恢复副本读不出: " + storage_.recoveryPath());
            }
        } else if (button == prompt::kThrowAway) {
            state_.prompt = Prompt::None;
            storage_.removeRecovery();
            setStatus(StatusKind::Info, "已丢弃恢复副本");
        }
    }
}

void Editor::promptPress(int x, int y) {
    ButtonBar& bar = state_.promptBar;
    const int hit = bar.hit(x, y, model_.dot_scale);
    if (hit < 0) return;
    bar.pressed = hit;
    bar.pressedFlag = true;
    answerPrompt(hit);
}

bool Editor::promptKey(unsigned char key) {
    if (state_.prompt != Prompt::Leaving) return false;
    if (key == kEscape) answerPrompt(prompt::kStay);
    else if (key == kCtrlS) answerPrompt(prompt::kSave);
    else return false;
    return true;
}

}  // namespace signdesk::editor
