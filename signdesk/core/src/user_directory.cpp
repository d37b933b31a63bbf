// The per-user program directory of an installed signdesk, made on first start.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "signdesk/layout_writer.h"
#include "signdesk/paths.h"
#include "signdesk/settings.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;

bool fail(std::string* error, const std::string& what, const std::error_code& ec) {
    if (error) *error = what + ": " + ec.message();
    return false;
}

}  // namespace

bool makeUserDirectory(const ProgramDirectory& directory, std::string* error) {
    if (!directory.per_user) return true;
    std::error_code ec;
    const fs::path target = fs::path(directory.path).parent_path();  // without the trailing '/'
    if (fs::exists(target, ec)) return true;

    // Made complete under a name of its own and then renamed into place, so
    // a failure half-way never leaves a directory that looks made.
    const fs::path partial = target.string() + ".part-" + std::to_string(::getpid());
    fs::remove_all(partial, ec);
    if (fs::create_directories(partial, ec); ec) return fail(error, "cannot make " + partial.string(), ec);
    const auto abandon = [&](const std::string& what, const std::error_code& cause) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        return fail(error, what, cause);
    };
    const fs::path data = directory.installed_data;
    if (!directory.installed_data.empty() && fs::is_directory(data / "Font", ec)) {
        fs::copy(data / "Font", partial / "Font", fs::copy_options::recursive, ec);
        if (ec) return abandon("cannot copy the fonts of " + data.string(), ec);
    }
    if (!directory.installed_data.empty() && fs::is_regular_file(data / "SysCfg.ini", ec)) {
        fs::copy_file(data / "SysCfg.ini", partial / "SysCfg.ini", ec);
        if (ec) return abandon("cannot copy " + (data / "SysCfg.ini").string(), ec);
    }
    // An empty layout, as the editor saves one, for the configured program.
    const std::string partialDirectory = partial.string() + "/";
    const Settings settings = readSettings(formPaths(partialDirectory).settings_file);
    const fs::path layout = layoutFilePath(partialDirectory, settings.program_id);
    if (fs::create_directories(layout.parent_path(), ec); ec)
        return abandon("cannot make " + layout.parent_path().string(), ec);
    std::string written;
    if (!platform::replaceFileWhole(layout.string(), std::string(kClearAllLine) + kClearAllLine + "\n\n", &written))
        return abandon(written, std::make_error_code(std::errc::io_error));
    fs::rename(partial, target, ec);
    if (ec) {
        // Made meanwhile by another start: that one is as good as ours.
        std::error_code exists;
        if (fs::is_directory(target, exists)) {
            fs::remove_all(partial, exists);
            return true;
        }
        return abandon("cannot move " + partial.string() + " to " + target.string(), ec);
    }
    return true;
}

}  // namespace signdesk
