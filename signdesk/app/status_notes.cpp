/*
 * Words the findings of start-up twice, in Chinese for the window and in English for standard
 * error, and keeps the list of lines the window shows. startNotes builds the notes in a fixed
 * order and goes to the disk only to probe the font files. StatusNotes prints them once and then
 * leaves them alone; the link's text is the part that changes, and a change rebuilds the list from
 * both. A frame without news from the link thus costs one text built and compared.
 */
#include "signdesk/app/status_notes.h"

#include <cstdio>
#include <filesystem>

#include "platform/code_page.h"

namespace signdesk::app {
namespace {

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Text that is not valid UTF-8 becomes a single "?" for the whole line.
std::u16string utf16(const std::string& utf8) { return platform::utf8ToUtf16(utf8).value_or(u"?"); }

}  // namespace

std::vector<Note> startNotes(const StartFindings& f) {
    using render::NoteKind;
    std::vector<Note> notes;
    // settings must be set when a first start is reported, as it is read here without a test; the
    // blocks below allow for null pointers.
    if (!f.first_start.settings_written_from.empty()) {
        const Settings& s = *f.settings;
        notes.push_back({NoteKind::Info,
                         "首次启动：已写入设置文件 SysCfg.ini（" + std::to_string(s.width) + " × " +
                             std::to_string(s.height) + " 点）",
                         "first start in " + f.program_directory + ": wrote SysCfg.ini from " +
                             f.first_start.settings_written_from + " (a sign of " + std::to_string(s.width) + " x " +
                             std::to_string(s.height) + " dots)"});
    }
    if (f.paths) {
        std::vector<std::string> missing, unreadable, missingPaths, unreadablePaths;
        // Names and full paths are collected side by side: the window shows the short names,
        // standard error the paths. exists() with an error code returns false instead of throwing,
        // so a font whose lookup fails is listed as missing.
        for (const std::string& font : f.paths->font_files) {
            std::error_code ec;
            if (!std::filesystem::exists(font, ec)) {
                missing.push_back(fileName(font));
                missingPaths.push_back(font);
            } else if (!readableFile(font)) {
                unreadable.push_back(fileName(font));
                unreadablePaths.push_back(font);
            }
        }
        if (!missing.empty())
            notes.push_back({NoteKind::Warning, "缺少字库文件：" + joined(missing, "，") + "（这些字号的文字不显示）",
                             "font files missing (texts in these sizes stay invisible): " + joined(missingPaths, ", ")});
        if (!unreadable.empty())
            notes.push_back({NoteKind::Warning, "字库文件无法读取：" + joined(unreadable, "，"),
                             "font files that cannot be read: " + joined(unreadablePaths, ", ")});
    }
    if (f.settings && (f.settings->width <= 0 || f.settings->height <= 0)) {
        const std::string file = f.paths ? f.paths->settings_file : "SysCfg.ini";
        notes.push_back({NoteKind::Warning,
                         "设置中没有屏幕尺寸：请在 SysCfg.ini 的 [LEDPARA] 中写 WIDTH 和 HEIGHT（点数）",
                         "the settings give no sign size: WIDTH=" + f.settings->width_text + " HEIGHT=" +
                             f.settings->height_text + " in [LEDPARA] of " + file});
    }
    // Lines that were only cut are not counted here. If 7 lines were not taken and first_not_taken
    // holds 5 numbers, the list ends in "…".
    const int notTaken = f.replay.unknown + f.replay.refused;
    if (notTaken > 0) {
        std::vector<std::string> numbers;
        for (int n : f.replay.first_not_taken) numbers.push_back(std::to_string(n));
        const bool more = static_cast<size_t>(notTaken) > f.replay.first_not_taken.size();
        const std::string list = joined(numbers, ", ") + (more ? ", …" : "");
        const std::string layout = f.paths ? f.paths->layout_file : "the layout";
        notes.push_back({NoteKind::Warning,
                         "布局文件有 " + std::to_string(notTaken) + " 行未读入（第 " + list +
                             " 行），保存时不会写回；signdesk --check-layout 列出全部",
                         layout + ": " + std::to_string(notTaken) + " lines not taken (lines " + list +
                             "); a save drops them; signdesk --check-layout " + layout + " lists them all"});
    }
    if (!f.pictures_not_converted.empty()) {
        const std::string names = joined(f.pictures_not_converted, ", ");
        notes.push_back({NoteKind::Warning,
                         "图片未能转换：" + names + (f.picture_plugin_missing ? "（找不到 libphotomill 插件）" : ""),
                         "pictures not converted: " + names +
                             (f.picture_plugin_missing ? " (the photomill plug-in was not found)" : "")});
    }
    return notes;
}

StatusNotes::StatusNotes(std::vector<Note> notes) : notes_(std::move(notes)) {
    // Reads the member, because the parameter has been moved from by now.
    for (const Note& note : notes_) std::fprintf(stderr, "signdesk: %s\n", note.error.c_str());
    std::fflush(stderr);
    rebuild();
}

void StatusNotes::setLink(const link::LinkStatus& status) {
    std::string text = link::linkStatusNote(status);
    if (text == link_) return;
    link_ = std::move(text);
    rebuild();
}

// The link's line comes last and is left out while its text is empty. The vector is refilled, so
// references to single lines do not outlive a change of the link's text.
void StatusNotes::rebuild() {
    lines_.lines.clear();
    for (const Note& note : notes_) lines_.lines.push_back({note.kind, utf16(note.window)});
    if (!link_.empty()) lines_.lines.push_back({render::NoteKind::Info, utf16(link_)});
}

}  // namespace signdesk::app
