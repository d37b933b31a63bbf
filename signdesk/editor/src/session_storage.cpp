/*
 * Carries out the editor's saves through the core session and keeps the recovery copy as a
 * separate file, whose path is derived from the layout file's. Writes report back as a
 * StoreOutcome naming the path concerned and the problem. Reading the recovery copy gives either
 * its whole text or nothing.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/atomic_file.h"
#include "signdesk/editor/storage.h"

namespace signdesk::editor {
namespace {

// A recovery copy is a layout text: far below this.
constexpr std::streamsize kRecoveryLimit = 16 << 20;

StoreOutcome programFileOutcome(CoreSession& session, ProgramFileStatus status, const std::string& error) {
    StoreOutcome out;
    out.where = session.paths().program_file;
    if (status == ProgramFileStatus::Ok) return out;
    out.ok = false;
    out.problem = error.empty() ? describe(status) : error;
    return out;
}

}  // namespace

StoreOutcome SessionStorage::saveLayoutAndProgram() {
    const SaveReport report = session_.save();
    // Without a written layout the program file's result is not reported, and layoutText stays
    // empty.
    if (!report.layout_written) return {false, {}, session_.paths().layout_file, report.layout_error};
    StoreOutcome out = programFileOutcome(session_, report.program_file, report.program_file_error);
    // Filled even when the program file failed, so the caller still gets the layout text that was
    // written.
    out.layoutText = report.layout_text;
    if (out.ok) out.where = session_.paths().layout_file;
    return out;
}

StoreOutcome SessionStorage::storeProgramFile() {
    std::string error;
    const ProgramFileStatus status = session_.programFile().store(session_.paths().program_file, &error);
    StoreOutcome out = programFileOutcome(session_, status, error);
    if (!out.ok) std::fprintf(stderr, "signdesk: the program file was not saved: %s\n", out.problem.c_str());
    return out;
}

StoreOutcome SessionStorage::writeRecovery(std::string_view layoutText) {
    StoreOutcome out;
    out.where = recoveryPath();
    // The && stops at the first failure, so problem describes that step.
    out.ok = platform::makeParentDirectories(out.where, &out.problem) &&
             platform::replaceFileWhole(out.where, layoutText, &out.problem);
    return out;
}

std::optional<std::string> SessionStorage::readRecovery() {
    std::ifstream in(recoveryPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[65536];
    // A short last read fails yet still delivers bytes: for 70000 bytes the second read leaves
    // 4464, which gcount catches.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // An oversized copy counts as none at all, never as a truncated layout.
        if (static_cast<std::streamsize>(text.size()) > kRecoveryLimit) return std::nullopt;
    }
    return text;
}

void SessionStorage::removeRecovery() { ::unlink(recoveryPath().c_str()); }

std::string SessionStorage::recoveryPath() const { return recoveryFilePath(session_.paths().layout_file); }

}  // namespace signdesk::editor
