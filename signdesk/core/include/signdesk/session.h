#pragma once
// The core state one signdesk process owns: paths, settings, the screen
// model, the program file's region records, the command interpreter and the
// layout writer, with the display-free start-up steps in their order.
// The program creates one CoreSession and passes it (or its model) by
// reference to everything that draws or edits.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/paths.h"
#include "signdesk/pictures.h"
#include "signdesk/program_file.h"
#include "signdesk/replay.h"
#include "signdesk/settings.h"

namespace signdesk {

struct StartReport {
    ProgramFileLoad program_file;
    ReplaySummary replay;
};

struct SaveReport {
    bool layout_written = false;
    std::string layout_text;   // what the save wrote (or tried to write)
    std::string layout_error;  // why not, when not written
    ProgramFileStatus program_file = ProgramFileStatus::Ok;
    std::string program_file_error;
};

// The recovery copy of unsaved editor work: beside the layout file, which
// it is a copy of (the layout file itself is only written by a save).
std::string recoveryFilePath(const std::string& layoutFile);

class CoreSession {
public:
    // Forms every path from the program directory (see chooseProgramDirectory()).
    // Unknown-command errors of the interpreter go to `errorOutput`.
    explicit CoreSession(const std::string& programDirectory, std::FILE* errorOutput = stdout);
    // The same with the files the directory lacks found where the program is
    // installed (findFiles()).
    explicit CoreSession(const ProgramDirectory& directory, std::FILE* errorOutput = stdout);
    // Its parts refer to each other: it stays where it was made.
    CoreSession(const CoreSession&) = delete;
    CoreSession& operator=(const CoreSession&) = delete;

    const Paths& paths() const { return paths_; }
    const Settings& settings() const { return settings_; }
    const WindowGeometry& window() const { return window_; }
    ScreenModel& model() { return *model_; }
    const ScreenModel& model() const { return *model_; }
    ProgramFile& programFile() { return programFile_; }
    CommandInterpreter& interpreter() { return interpreter_; }
    cmd_unit& writer() { return writer_; }

    // The start-up steps without window, OpenGL and fonts, in their order:
    void readConfiguration();      // settings, layout file path, window geometry
    void placeWindow(int32_t x, int32_t y);  // another origin than the settings give
    void prepareModel();           // the editor's start layout (needs the settings)
    ProgramFileLoad loadProgramFile();
    void registerPictures(const PictureConverter& convert);
    ReplaySummary replay(const std::function<void(const ReplayedLine&)>& observe = {});

    // All of the above.
    StartReport start(const PictureConverter& convert = {},
                      const std::function<void(const ReplayedLine&)>& observe = {});

    // The save button: the layout file (making its folders when missing),
    // then the program file. Each file is replaced whole or left as it was;
    // a failure is also reported on `saveErrors` (standard error by default).
    SaveReport save(std::FILE* saveErrors = stderr);

private:
    Paths paths_;
    Settings settings_;
    WindowGeometry window_;
    std::unique_ptr<ScreenModel> model_;
    ProgramFile programFile_;
    CommandInterpreter interpreter_;
    cmd_unit writer_;
};

}  // namespace signdesk
