#pragma once
// The sign editor without a display: pointer, drag, key and special-key
// handling on the screen model, the fixed button bars, the editor's modes
// and the window's own place and size. The program forwards its toolkit
// callbacks here; whatever the editor needs from the window system goes
// through a WindowPort.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "signdesk/editor/fixed_bars.h"
#include "signdesk/editor/handles.h"
#include "signdesk/editor/history.h"
#include "signdesk/editor/status_line.h"
#include "signdesk/editor/storage.h"
#include "signdesk/editor/window_port.h"
#include "signdesk/model.h"
#include "signdesk/render/frame.h"
#include "signdesk/settings.h"

namespace signdesk::editor {

// Mouse buttons and states as the toolkit reports them.
inline constexpr int kLeftButton = 0;
inline constexpr int kMiddleButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kPress = 0;
inline constexpr int kRelease = 1;

// Special keys as the toolkit reports them.
namespace special {
inline constexpr int kF3 = 3, kF4 = 4, kF5 = 5, kF6 = 6, kF8 = 8, kF9 = 9;
inline constexpr int kLeft = 100, kUp = 101, kRight = 102, kDown = 103;
inline constexpr int kPageUp = 104, kPageDown = 105, kInsert = 108;
}  // namespace special

struct PointerState {
    int x = 0, y = 0;        // last position seen by the hover or drag handler
    bool buttonHeld = false;  // left button
    DesktopPoint screenCursor;  // desktop cursor at the last press or drag step
    int dragOffsetX = 0, dragOffsetY = 0;  // pointer minus the grabbed corner
    int moveFromX = 0, moveFromY = 0;      // pointer at the last move of a multi-selection
    bool elementDrag = false, textDrag = false;
    Handle handle = kNoHandle;
    // The last press hit an item or a button (no window move then).
    bool pressHitSomething = false;
};

struct RubberBand {
    bool active = false;
    int startX = 0, startY = 0;         // pixels
    int left = 0, top = 0;              // pixels
    int widthDots = 0, heightDots = 0;  // never negative
};

struct SelectionBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place on the desktop and its outer size.
struct WindowPlacement {
    int x = 0, y = 0;
    int outerWidth = 0, outerHeight = 0;
};

// The picture focus meaning none, at start and after a right press.
inline constexpr int kNoPicture = 10000;

struct EditorState {
    PointerState pointer;
    RubberBand rubberBand;
    SelectionBox selection;  // box of the most recently selected item
    WindowPlacement window;
    FixedBars bars;
    bool multiSelect = false;
    bool cellMode = false;
    bool coordinateDisplay = false;
    int focusedPicture = kNoPicture;
    bool copyPending = false;
    int strokeCounter = 0;
    int lastKey = 0;
    StatusLine status;
    Prompt prompt = Prompt::None;
    ButtonBar promptBar;
};

// What Ctrl+C took: the item as it was, pasted into a free slot by Ctrl+V.
struct Clipboard {
    enum class Kind { None, Element, Text } kind = Kind::None;
    int source = 0;  // index it was copied from (its group decides where the copy goes)
    Digit_unit element;
    string_draw text;
};

// How often unsaved work is written to the recovery copy.
inline constexpr std::chrono::seconds kRecoveryInterval{30};

class Editor {
public:
    Editor(ScreenModel& model, WindowPort& port, Storage& storage, const WindowGeometry& window);

    // ---- toolkit callbacks ----
    void mouse(int button, int state, int x, int y);
    void hover(int x, int y);   // motion with no button held
    void drag(int x, int y);    // motion with a button held
    void key(unsigned char key, int x, int y);
    void specialKey(int key, int x, int y, bool shift = false);

    // ---- saving, leaving, recovery ----
    // The save button: the layout and program files; the result on the status line.
    void save();
    // The close button and the window manager's close: with unsaved work,
    // the prompt asks (save / discard / stay); without, the program file is
    // stored and the program ends.
    void requestClose();
    // Ctrl+S: save, and end when the save succeeded.
    void saveAndEnd();
    // The layout text a save would write differs from the layout file's
    // (as the last save wrote it, or as the file gave the model at start).
    bool layoutUnsaved() const;
    // Between frames: every kRecoveryInterval, unsaved work goes to the
    // recovery copy.
    void tick(std::chrono::steady_clock::time_point now);
    // Before the daily restart: unsaved work goes to the recovery copy, for
    // the new instance to offer.
    void keepUnsavedWork();
    // At start: a recovery copy that holds more than the layout file is
    // offered (restore / discard / later).
    void offerRecovery();
    // The prompt's answers (the buttons of state().promptBar).
    void answerPrompt(int button);

    // ---- status line ----
    void setStatus(StatusKind kind, std::string text);

    // ---- undo and redo ----
    void undo();
    void redo();
    const ModelHistory& history() const { return *history_; }

    // ---- commands ----
    void deleteSelection();
    void align(int button);  // 0..5: left, right, top, bottom, same width, same height
    void mergeCells();
    // Inserts the selection's text into the focused text as GBK.
    void pasteSelection(Selection which);

    // ---- what the frame needs ----
    render::FrameInputs frameInputs() const;
    const EditorState& state() const { return state_; }
    const ScreenModel& model() const { return model_; }
    // A press, drag, resize or rubber band is under way: the model is being
    // changed by the user right now.
    bool interactionInProgress() const;

private:
    void keyAction(unsigned char key);
    void specialKeyAction(int key, bool shift);
    bool promptKey(unsigned char key);
    void promptPress(int x, int y);
    void beginAction();
    void endAction();
    void stepHistory(bool forward);
    std::string currentLayoutText() const;
    bool restoreLayout(const std::string& text);
    void writeRecoveryCopy();

    void leftPress(int x, int y);
    void leftRelease();
    void rightPress();
    bool pressFixedBars(int x, int y);
    bool pressText(int x, int y);
    bool pressElement(int x, int y);
    void focusElement(int index, int x, int y);
    void classifyHandles(int x, int y);
    void startRubberBand(int x, int y);

    void dragRubberBand(int x, int y);
    void resize(int dx, int dy);
    bool resizeElement(Digit_unit& e, int dx, int dy);
    bool resizeTable(Digit_unit& table, int dx, int dy);
    bool resizeText(string_draw& t, int dx, int dy);
    void resizeWindow(int dx, int dy);
    void dragItems(int x, int y);
    void moveSelectedBy(int dx, int dy);

    void typeCharacter(unsigned char key);
    void endWithProgramFile();
    void askBeforeLeaving(std::string question);
    void copyFocused();
    void pasteFocused();
    void stepDotScale(int key);

    void selectElementBox(const Digit_unit& e);
    void selectTextBox(const string_draw& t);

    ScreenModel& model_;
    WindowPort& port_;
    Storage& storage_;
    EditorState state_;
    Clipboard clipboard_;
    std::unique_ptr<ModelHistory> history_;
    std::string savedLayout_;     // the layout file's text as this editor knows it
    std::string recoveryWritten_; // the text last written to the recovery copy
    std::optional<std::chrono::steady_clock::time_point> lastRecoveryCheck_;
};

}  // namespace signdesk::editor
