#include <cstdio>
#include <string>

#include "signdesk/editor/storage.h"

namespace signdesk::editor {

void SessionStorage::saveLayoutAndProgram() { session_.save(); }

void SessionStorage::storeProgramFile() {
    // The editor has no place to show a failure: it goes to standard error.
    std::string error;
    const ProgramFileStatus status = session_.programFile().store(session_.paths().program_file, &error);
    if (status != ProgramFileStatus::Ok)
        std::fprintf(stderr, "signdesk: the program file was not saved: %s\n",
                     error.empty() ? describe(status) : error.c_str());
}

}  // namespace signdesk::editor
