/*
 * Ties settings, sign model, interpreter, program file and layout writer into one editing session.
 * Starting fills the model in layers: start values first, then the program file and its pictures,
 * then the stored layout lines. Saving writes the layout text made from the model and stores the
 * program file, each with its own result. The interpreter and the writer work on the one model the
 * session owns.
 */
#include "signdesk/session.h"

#include "platform/atomic_file.h"
#include "signdesk/start_values.h"

namespace signdesk {

std::string recoveryFilePath(const std::string& layoutFile) { return layoutFile + ".unsaved"; }

// The interpreter and the writer are built from the model, so the model must exist before them.
// Members are built in the order the class declares them, not in the order of this list.
CoreSession::CoreSession(const std::string& programDirectory, std::FILE* errorOutput)
    : paths_(formPaths(programDirectory)),
      model_(std::make_unique<ScreenModel>()),
      interpreter_(*model_, errorOutput),
      writer_(*model_, &programFile_.regions) {}

CoreSession::CoreSession(const ProgramDirectory& directory, std::FILE* errorOutput)
    : paths_(findFiles(directory)),
      model_(std::make_unique<ScreenModel>()),
      interpreter_(*model_, errorOutput),
      writer_(*model_, &programFile_.regions) {}

void CoreSession::readConfiguration() {
    settings_ = readSettings(paths_.settings_file);
    // The layout's path depends on the program id, so it can only be set once the settings are
    // read.
    paths_.layout_file = layoutFilePath(paths_.program_directory, settings_.program_id);
    window_ = windowGeometry(settings_);
}

void CoreSession::placeWindow(int32_t x, int32_t y) {
    window_.origin_x = x;
    window_.origin_y = y;
}

void CoreSession::prepareModel() { applyEditorStartValues(*model_, settings_.width, settings_.height); }

ProgramFileLoad CoreSession::loadProgramFile() { return programFile_.load(paths_.program_file); }

void CoreSession::registerPictures(const PictureConverter& convert) {
    signdesk::registerPictures(*model_, programFile_.regions, paths_.program_directory, convert);
}

ReplaySummary CoreSession::replay(const std::function<void(const ReplayedLine&)>& observe) {
    return replayLayoutFile(interpreter_, paths_.layout_file, observe);
}

StartReport CoreSession::start(const PictureConverter& convert,
                               const std::function<void(const ReplayedLine&)>& observe) {
    StartReport report;
    readConfiguration();
    prepareModel();
    report.program_file = loadProgramFile();
    registerPictures(convert);
    report.replay = replay(observe);
    return report;
}

SaveReport CoreSession::save(std::FILE* saveErrors) {
    SaveReport report;
    // A fresh home has no layout folder yet: the save makes it.
    report.layout_text = writer_.layoutText();
    // If the folder cannot be made, the write is not tried and the error text stays the folder's.
    report.layout_written = platform::makeParentDirectories(paths_.layout_file, &report.layout_error) &&
                            writer_.saveLayout(paths_.layout_file, &report.layout_error);
    if (!report.layout_written && saveErrors)
        std::fprintf(saveErrors, "signdesk: the layout was not saved: %s\n", report.layout_error.c_str());
    // Stored even when the layout failed: one bad file does not keep the other from being saved.
    report.program_file = programFile_.store(paths_.program_file, &report.program_file_error);
    if (report.program_file != ProgramFileStatus::Ok && saveErrors) {
        const std::string reason =
            report.program_file_error.empty() ? describe(report.program_file) : report.program_file_error;
        std::fprintf(saveErrors, "signdesk: the program file was not saved: %s\n", reason.c_str());
    }
    return report;
}

}  // namespace signdesk
