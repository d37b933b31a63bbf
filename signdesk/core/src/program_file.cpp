#include "signdesk/program_file.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

struct ReadOutcome {
    ProgramFileStatus status = ProgramFileStatus::Ok;
    Json::Value root;  // null when nothing could be parsed
};

ReadOutcome readDocument(const std::string& path) {
    ReadOutcome out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        // errno is read straight after fopen, before another call can change it. The distinction
        // matters to store, which builds a new document for Missing but gives up on Unreadable.
        out.status = errno == ENOENT ? ProgramFileStatus::Missing : ProgramFileStatus::Unreadable;
        return out;
    }
    // One byte more than the limit is requested so that an oversized file shows itself: reading
    // exactly the limit passes, one byte more is refused below.
    std::string text(kProgramFileReadLimit + 1, '\0');
    const size_t n = std::fread(text.data(), 1, text.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A document cut at the limit would not parse; one larger than the
    // limit is refused as a whole so that a store never replaces it.
    if (failed || n > kProgramFileReadLimit) {
        out.status = ProgramFileStatus::Unreadable;
        return out;
    }
    text.resize(n);
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Comments are accepted in the input but not collected, so a document that is stored again
    // comes out without them.
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value root;
    // jsoncpp throws instead of returning false when the nesting exceeds its stack limit; both
    // cases end as Invalid.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            out.status = ProgramFileStatus::Invalid;
            return out;
        }
    } catch (const Json::Exception&) {
        out.status = ProgramFileStatus::Invalid;
        return out;
    }
    out.root = std::move(root);
    return out;
}

// A member of an object, or null (also when the value is not an object).
const Json::Value* memberOf(const Json::Value& object, std::string_view name) {
    // jsoncpp's find must not be called on a string, number or array, so the type test has to come
    // first.
    if (!object.isObject()) return nullptr;
    return object.find(name.data(), name.data() + name.size());
}

// Pages[0].Regions of a document, or null when the path is not there.
const Json::Value* regionsOf(const Json::Value& root) {
    if (!root.isObject()) return nullptr;
    const Json::Value* programs = memberOf(root, "Programs");
    if (programs == nullptr || !programs->isObject()) return nullptr;
    const Json::Value* program = memberOf(*programs, "Program");
    if (program == nullptr || !program->isObject()) return nullptr;
    const Json::Value* pages = memberOf(*program, "Pages");
    // An empty Pages array counts as a missing path. Pages after the first are not looked at.
    if (pages == nullptr || !pages->isArray() || pages->empty()) return nullptr;
    const Json::Value& page = (*pages)[0];
    if (!page.isObject()) return nullptr;
    const Json::Value* regions = memberOf(page, "Regions");
    if (regions == nullptr || !regions->isArray()) return nullptr;
    return regions;
}

// A member that must be a JSON string; nullopt when missing or not a string.
std::optional<std::string> stringMember(const Json::Value& object, const char* name) {
    const Json::Value* v = memberOf(object, name);
    // A JSON number is not converted: "X": 5 gives nullopt, while "X": "5" gives the string 5.
    if (v == nullptr || !v->isString()) return std::nullopt;
    return v->asString();
}

// Decimal value with the standard string-to-integer rules (leading blanks,
// sign, digits; anything else ends it), without overflow.
long decimalValue(const std::string& text) {
    errno = 0;
    // Text without a leading number gives 0, "12px" gives 12, and a value out of range is clamped
    // to the limits of long.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v;
}

// Converts to GBK and copies into a fixed field. A failed conversion returns false and leaves the
// field alone; a text too long for the field still succeeds and adds one to cutCount.
template <size_t N>
bool storeGbk(char (&field)[N], const std::string& utf8, int& cutCount) {
    const auto gbk = platform::utf8ToGbk(utf8);
    if (!gbk) return false;
    if (copyText(field, *gbk) < gbk->size()) ++cutCount;
    return true;
}

struct RegionFields {
    std::string type, x, y, width, height, text, path;
};

}  // namespace

const char* describe(ProgramFileStatus status) {
    switch (status) {
    case ProgramFileStatus::Ok: return "ok";
    case ProgramFileStatus::Missing: return "file missing";
    case ProgramFileStatus::Unreadable: return "file unreadable or larger than 20480 bytes";
    case ProgramFileStatus::Invalid: return "not a valid program document";
    case ProgramFileStatus::NotWritten: return "file could not be written";
    case ProgramFileStatus::TooLarge: return "document larger than 19999 bytes";
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new status has no text.
    return "?";
}

ProgramFileLoad ProgramFile::load(const std::string& path) {
    ProgramFileLoad result;
    const ReadOutcome doc = readDocument(path);
    result.status = doc.status;
    // After a failed read the table keeps the records it had before.
    if (doc.status != ProgramFileStatus::Ok) return result;
    const Json::Value* regionList = regionsOf(doc.root);
    // A valid document without the region path is not an error: the status stays Ok and no record
    // is filled.
    if (regionList == nullptr) return result;
    result.regions = static_cast<int>(regionList->size());
    for (Json::ArrayIndex i = 0; i < regionList->size(); ++i) {
        // Regions beyond the table are only counted, because regions[i] would run past its end.
        if (i >= static_cast<Json::ArrayIndex>(kRegionCount)) {
            ++result.beyond_table;
            continue;
        }
        const Json::Value& region = (*regionList)[i];
        if (!region.isObject()) {
            ++result.skipped;
            continue;
        }
        const Json::Value* rect = memberOf(region, "Rect");
        const Json::Value* items = memberOf(region, "Items");
        if (rect == nullptr || items == nullptr || !items->isArray() || items->empty()) {
            ++result.skipped;
            continue;
        }
        const Json::Value& item = (*items)[0];
        // A text without a leading number, such as "abc", also reads as zero and skips the region.
        const auto x = stringMember(*rect, "X");
        if (!x || decimalValue(*x) == 0) {  // X "0" marks a region the tool ignores
            ++result.skipped;
            continue;
        }
        const auto type = stringMember(item, "Type");
        if (!type) {
            ++result.skipped;
            continue;
        }
        const long typeValue = decimalValue(*type);
        // The fields are filled in a copy, so a conversion that fails halfway leaves no
        // half-filled record in the table. Starting from the existing record keeps the members
        // that the chosen branch does not set.
        RegionRecord candidate = regions[i];
        int cut = 0;
        bool ok = false;
        if (typeValue == kRegionText) {
            const auto y = stringMember(*rect, "Y");
            const auto text = stringMember(item, "Text");
            ok = y && text && storeGbk(candidate.x_text, *x, cut) && storeGbk(candidate.y_text, *y, cut) &&
                 storeGbk(candidate.text, *text, cut);
            if (ok) {
                candidate.type = kRegionText;
                // The number comes from the stored field, not from the JSON string, so text and
                // number agree even after a cut. The cast keeps the low 16 bits: 65537 becomes 1.
                candidate.x = static_cast<uint16_t>(decimalValue(candidate.x_text));
                candidate.y = static_cast<uint16_t>(decimalValue(candidate.y_text));
            }
        } else if (typeValue == kRegionPicture) {
            const auto y = stringMember(*rect, "Y");
            const auto width = stringMember(*rect, "Width");
            const auto height = stringMember(*rect, "Height");
            const Json::Value* source = item.isObject() ? memberOf(item, "FileSource") : nullptr;
            const auto filePath = source != nullptr ? stringMember(*source, "FilePath") : std::nullopt;
            ok = y && width && height && filePath && storeGbk(candidate.x_text, *x, cut) &&
                 storeGbk(candidate.y_text, *y, cut) && storeGbk(candidate.width_text, *width, cut) &&
                 storeGbk(candidate.height_text, *height, cut) && storeGbk(candidate.image_path, *filePath, cut);
            if (ok) {
                candidate.type = kRegionPicture;
                candidate.x = static_cast<uint16_t>(decimalValue(candidate.x_text));
                candidate.y = static_cast<uint16_t>(decimalValue(candidate.y_text));
                candidate.width = static_cast<uint16_t>(decimalValue(candidate.width_text));
                candidate.height = static_cast<uint16_t>(decimalValue(candidate.height_text));
            }
        } else {
            // Such a region counts as neither filled nor skipped, so the counters need not add up
            // to the number of regions.
            continue;  // other types leave the record as it was
        }
        if (!ok) {
            ++result.skipped;
            continue;
        }
        regions[i] = candidate;
        ++result.records_filled;
        // Cuts are added only for records that reached the table; those of a dropped candidate are
        // forgotten.
        result.cut += cut;
    }
    return result;
}

ProgramFileStatus ProgramFile::store(const std::string& path, std::string* error) const {
    ReadOutcome doc = readDocument(path);
    if (doc.status != ProgramFileStatus::Ok && doc.status != ProgramFileStatus::Missing) return doc.status;

    // Put the document back together along Programs.Program.Pages[0].Regions;
    // a document whose members there have other types is not rewritten.
    Json::Value& root = doc.root;
    const auto holds = [](const Json::Value& v, Json::ValueType t) { return v.isNull() || v.type() == t; };
    if (!holds(root, Json::objectValue)) return ProgramFileStatus::Invalid;
    Json::Value& programs = root["Programs"];
    if (!holds(programs, Json::objectValue)) return ProgramFileStatus::Invalid;
    Json::Value& program = programs["Program"];
    if (!holds(program, Json::objectValue)) return ProgramFileStatus::Invalid;
    Json::Value& pages = program["Pages"];
    if (!holds(pages, Json::arrayValue)) return ProgramFileStatus::Invalid;
    Json::Value& page = pages[0];
    if (!holds(page, Json::objectValue)) return ProgramFileStatus::Invalid;
    Json::Value& regionList = page["Regions"];

    if (regionList.isArray() && !regionList.empty()) {
        const Json::Value& firstRegion = regionList[0];
        const Json::Value* firstRect = firstRegion.isObject() ? memberOf(firstRegion, "Rect") : nullptr;
        const Json::Value templateRect =
            (firstRect != nullptr && firstRect->isObject()) ? *firstRect : Json::Value(Json::objectValue);
        for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(kRegionCount) && i < regionList.size(); ++i) {
            const RegionRecord& r = regions[i];
            if (!r.changed || r.type != kRegionPicture) continue;
            Json::Value& region = regionList[i];
            if (!region.isObject()) continue;
            const auto x = platform::gbkToUtf8(textOf(r.x_text));
            const auto y = platform::gbkToUtf8(textOf(r.y_text));
            const auto w = platform::gbkToUtf8(textOf(r.width_text));
            const auto h = platform::gbkToUtf8(textOf(r.height_text));
            if (!x || !y || !w || !h) continue;
            Json::Value rect = templateRect;
            rect["X"] = *x;
            rect["Y"] = *y;
            rect["Width"] = *w;
            rect["Height"] = *h;
            region["Rect"] = rect;
        }
    }

    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    std::string text = Json::writeString(writer, root);
    text += '\n';
    // A cut document would no longer be JSON: refuse rather than corrupt the file.
    if (text.size() > kProgramFileWriteLimit) return ProgramFileStatus::TooLarge;

    return platform::replaceFileWhole(path, text, error) ? ProgramFileStatus::Ok : ProgramFileStatus::NotWritten;
}

}  // namespace signdesk
