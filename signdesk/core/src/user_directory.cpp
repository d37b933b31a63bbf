// The program directory made ready for the window's first start.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "signdesk/paths.h"
#include "signdesk/settings.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;

bool fail(std::string* error, const std::string& what, const std::error_code& ec) {
    if (error) *error = what + ": " + ec.message();
    return false;
}

bool failWith(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// The per-user directory, made complete under a name of its own and then
// renamed into place, so that a failure half-way never leaves a directory
// that looks made, and two first starts at once end with one of them.
bool makePerUserDirectory(const fs::path& target, const std::string& settingsText, std::string* error) {
    std::error_code ec;
    const fs::path partial = target.string() + ".part-" + std::to_string(::getpid());
    fs::remove_all(partial, ec);
    if (fs::create_directories(partial, ec); ec) return fail(error, "cannot make " + partial.string(), ec);
    const auto abandon = [&](const std::string& what) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        return failWith(error, what);
    };
    std::string written;
    if (!platform::replaceFileWhole((partial / "SysCfg.ini").string(), settingsText, &written)) return abandon(written);
    fs::rename(partial, target, ec);
    if (ec) {
        // Made meanwhile by another start: that one is as good as ours.
        std::error_code exists;
        if (fs::is_directory(target, exists)) {
            fs::remove_all(partial, exists);
            return true;
        }
        return abandon("cannot move " + partial.string() + " to " + target.string() + ": " + ec.message());
    }
    return true;
}

}  // namespace

bool prepareProgramDirectory(const ProgramDirectory& directory, FirstStart* done, std::string* error) {
    FirstStart local;
    FirstStart& result = done ? *done : local;
    result = {};
    std::error_code ec;
    const fs::path target = fs::path(directory.path).parent_path();  // without the trailing '/'
    const fs::path settingsFile = target / "SysCfg.ini";

    // The installed settings when the program brings them, else the built-in ones.
    std::string settingsText = kDefaultSettingsText;
    std::string settingsFrom = "the built-in defaults";
    if (!directory.installed_data.empty()) {
        const std::string installed = directory.installed_data + "SysCfg.ini";
        std::ifstream in(installed, std::ios::binary);
        std::ostringstream text;
        if (in && (text << in.rdbuf())) {
            settingsText = text.str();
            settingsFrom = installed;
        }
    }

    if (!fs::exists(target, ec)) {
        if (directory.per_user) {
            if (!makePerUserDirectory(target, settingsText, error)) return false;
            result.made_directory = true;
            result.settings_written_from = settingsFrom;
        } else if (fs::create_directories(target, ec); ec) {
            return fail(error, "cannot make " + target.string(), ec);
        } else {
            result.made_directory = true;
        }
    }
    if (!fs::exists(settingsFile, ec)) {
        std::string written;
        if (!platform::replaceFileWhole(settingsFile.string(), settingsText, &written)) return failWith(error, written);
        result.settings_written_from = settingsFrom;
    }
    // The folder the first save writes the layout into.
    const std::string layout = layoutFilePath(directory.path, readSettings(settingsFile.string()).program_id);
    if (fs::create_directories(fs::path(layout).parent_path(), ec); ec)
        return fail(error, "cannot make " + fs::path(layout).parent_path().string(), ec);
    return true;
}

}  // namespace signdesk
