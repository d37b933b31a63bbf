#pragma once
// Where the editor's save commands write: the layout command file, the
// program file, and the recovery copy of unsaved work beside the layout.
#include <optional>
#include <string>
#include <string_view>

#include "signdesk/session.h"

namespace signdesk::editor {

// What a save or store did, in words for the status line (UTF-8).
struct StoreOutcome {
    bool ok = true;
    std::string layoutText;  // what the layout file holds now (layout saves that succeeded)
    std::string where;       // the file saved, or the first one that failed
    std::string problem;     // why it failed
};

class Storage {
public:
    virtual ~Storage() = default;
    // The save button: the layout file (with the folders it needs), then
    // the program file.
    virtual StoreOutcome saveLayoutAndProgram() = 0;
    // The close button without unsaved work: the program file only.
    virtual StoreOutcome storeProgramFile() = 0;

    // The recovery copy: a layout text the user has not saved, kept so that
    // a restart, a crash or a power cut loses at most the work since it was
    // written. The layout file itself is only written by a save.
    virtual StoreOutcome writeRecovery(std::string_view layoutText) = 0;
    virtual std::optional<std::string> readRecovery() = 0;
    virtual void removeRecovery() = 0;
    virtual std::string recoveryPath() const = 0;
};

// Stores through the process's core session.
class SessionStorage final : public Storage {
public:
    explicit SessionStorage(CoreSession& session) : session_(session) {}
    StoreOutcome saveLayoutAndProgram() override;
    StoreOutcome storeProgramFile() override;
    StoreOutcome writeRecovery(std::string_view layoutText) override;
    std::optional<std::string> readRecovery() override;
    void removeRecovery() override;
    std::string recoveryPath() const override;

private:
    CoreSession& session_;
};

}  // namespace signdesk::editor
