#include "signdesk/editor/storage.h"

namespace signdesk::editor {

void SessionStorage::saveLayoutAndProgram() { session_.save(); }

void SessionStorage::storeProgramFile() { session_.programFile().store(session_.paths().program_file); }

}  // namespace signdesk::editor
