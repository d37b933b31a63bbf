#pragma once
// Where the editor's save commands write: the layout command file and the
// program file.
#include "signdesk/session.h"

namespace signdesk::editor {

class Storage {
public:
    virtual ~Storage() = default;
    // The save button: the layout file, then the program file.
    virtual void saveLayoutAndProgram() = 0;
    // The close button and Ctrl+S: the program file only.
    virtual void storeProgramFile() = 0;
};

// Stores through the process's core session.
class SessionStorage final : public Storage {
public:
    explicit SessionStorage(CoreSession& session) : session_(session) {}
    void saveLayoutAndProgram() override;
    void storeProgramFile() override;

private:
    CoreSession& session_;
};

}  // namespace signdesk::editor
