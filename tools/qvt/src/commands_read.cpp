// Commands that read: server information, tags, attributes, current
// values, history and summaries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/json_line.h"
#include "tools/qvt/src/commands.h"
#include "tools/qvt/src/commands_common.h"
#include "tools/qvt/src/time_text.h"

namespace qvt {

namespace {

void printTag(const Context& c, const t_tagitem& t) {
    if (c.line.flag("json")) {
        platform::JsonLine line;
        line.add("tag", gbkField(c, t.name, 80)).number("id", std::to_string(t.id)).add("type", typeName(t.type));
        line.add("db", gbkField(c, t.dbname, 16)).add("dbTag", gbkField(c, t.dbtagname, 80));
        line.add("description", gbkField(c, t.desc, 80)).add("unit", gbkField(c, t.unit, 16));
        std::printf("%s\n", line.number("flag", std::to_string(t.flag)).text().c_str());
        return;
    }
    std::printf("%-24s id %-6d %-8s db %-8s %-20s %-24s unit %s flag %d\n", gbkField(c, t.name, 80).c_str(), t.id,
                typeName(t.type).c_str(), gbkField(c, t.dbname, 16).c_str(), gbkField(c, t.dbtagname, 80).c_str(),
                gbkField(c, t.desc, 80).c_str(), gbkField(c, t.unit, 16).c_str(), t.flag);
}

// Callback that commandTags hands to QVT_QueryTag2; user must be the address of its
// std::vector<t_tagitem>. It appends copies, so several batches add up and nothing points into the
// caller's array afterwards.
void collectTags(t_tagitem* items, int32_t count, void* user) {
    auto* list = static_cast<std::vector<t_tagitem>*>(user);
    list->insert(list->end(), items, items + count);
}

enum class Form { Table, Csv, Json };

Form formOf(const Context& c) { return c.line.flag("json") ? Form::Json : c.line.flag("csv") ? Form::Csv : Form::Table; }

// A value as JSON: numbers as numbers (null for what JSON has no number
// for), strings and blobs (hex) as strings, no value as null.
std::string jsonValue(const t_value& v, const std::string& text) {
    if (v.error != 0) return "null";
    switch (v.type) {
    case dtString:
    case dtBlob: return platform::jsonString(text);
    case dtFloat32: return platform::jsonNumber(v.value.f32);
    case dtFloat64: return platform::jsonNumber(v.value.f64);
    case dtDigital:
    case dtInt32:
    case dtInt64: return text;
    default: return "null";
    }
}

// One value row: table, CSV or a JSON object.
void printValue(const Context& c, Form form, const std::string& name, const t_value& v, const std::string& text) {
    const std::string status = v.error == 0 ? "ok" : resultText(c.terminal, v.error);
    if (form == Form::Json) {
        platform::JsonLine line;
        line.add("tag", name).add("time", platform::isoTime(v.time)).number("quality", std::to_string(v.quality));
        line.add("type", typeName(v.type)).number("value", jsonValue(v, text)).number("error", std::to_string(v.error));
        std::printf("%s\n", line.text().c_str());
    } else if (form == Form::Csv) {
        std::printf("%s,%s,%d,%s,%s,%d\n", csvField(name).c_str(), csvField(formatTime(v.time)).c_str(), v.quality,
                    typeName(v.type).c_str(), csvField(text).c_str(), v.error);
    } else {
        std::printf("%-24s %-19s %7d  %-20s %s\n", name.c_str(), formatTime(v.time).c_str(), v.quality, text.c_str(),
                    status.c_str());
    }
}

void printHeader(Form form) {
    if (form == Form::Json) return;
    if (form == Form::Csv) std::printf("name,time,quality,type,value,error\n");
    else std::printf("%-24s %-19s %7s  %-20s %s\n", "NAME", "TIME", "QUALITY", "VALUE", "STATUS");
}

}  // namespace

int commandInfo(Context& c) {
    t_serverinfo info{};
    int32_t rc = QVT_GetServerInfo(c.handle, &info);
    if (rc != 0) {
        reportError(c, "server information", rc);
        return 1;
    }
    t_serveritem server{};
    int32_t connection = 0;
    rc = QVT_GetSvrConInfo(c.handle, &server, &connection);
    if (c.line.flag("json")) {
        char version[32];
        std::snprintf(version, sizeof version, "%d.%d.%d.%d", (info.version >> 24) & 0xFF, (info.version >> 16) & 0xFF,
                      (info.version >> 8) & 0xFF, info.version & 0xFF);
        platform::JsonLine line;
        if (rc == 0)
            line.add("server", gbkField(c, server.ip, 16) + ":" + std::to_string(server.port))
                .number("connection", std::to_string(connection));
        line.add("version", version).add("serverTime", platform::isoTime(info.curtime));
        line.add("started", platform::isoTime(info.starttime)).number("connections", std::to_string(info.connections));
        line.number("tags", std::to_string(info.tags)).number("cpu", platform::jsonNumber(info.cpu));
        line.number("handles", std::to_string(info.handles)).number("threads", std::to_string(info.threads));
        line.number("memory", std::to_string(info.memory)).number("memoryPeak", std::to_string(info.memorypeak));
        line.number("virtualMemory", std::to_string(info.virtualmemory));
        line.number("virtualMemoryPeak", std::to_string(info.virtualpeak));
        std::printf("%s\n", line.text().c_str());
        return 0;
    }
    if (rc == 0) std::printf("server            %s:%u (connection %d)\n", gbkField(c, server.ip, 16).c_str(), server.port, connection);
    std::printf("version           %d.%d.%d.%d\n", (info.version >> 24) & 0xFF, (info.version >> 16) & 0xFF,
                (info.version >> 8) & 0xFF, info.version & 0xFF);
    std::printf("server time       %s\n", formatTime(info.curtime).c_str());
    std::printf("started           %s\n", formatTime(info.starttime).c_str());
    std::printf("connections       %d\n", info.connections);
    std::printf("tags              %d\n", info.tags);
    std::printf("cpu               %.1f %%\n", static_cast<double>(info.cpu));
    std::printf("handles, threads  %d, %d\n", info.handles, info.threads);
    std::printf("memory            %d bytes (peak %d)\n", info.memory, info.memorypeak);
    std::printf("virtual memory    %d bytes (peak %d)\n", info.virtualmemory, info.virtualpeak);
    return 0;
}

int commandTags(Context& c) {
    // Both patterns are converted before either is checked, so one run reports every text that
    // does not convert.
    const auto pattern = gbkArgument(c, c.line.arguments.empty() ? "*" : c.line.arguments[0]);
    const auto desc = gbkArgument(c, c.line.value("desc").value_or("*"));
    if (!pattern || !desc) return 2;
    // 0 is passed on when no --type is given, and typeFromName also returns 0 for a name it does
    // not know. An unknown name must therefore stop here, or it would look like a query without a
    // type.
    int type = 0;
    if (const auto t = c.line.value("type")) {
        type = typeFromName(*t);
        if (type == 0) {
            reportUsage("unknown type " + *t);
            return 2;
        }
    }
    const auto tagType = intOption(c, "tag-type", -1, INT32_MIN, INT32_MAX);
    if (!tagType) return 2;
    std::vector<t_tagitem> found;
    // The call fills found through collectTags. Nothing is printed until it has succeeded, so tags
    // gathered before a failure are dropped rather than shown as a full list.
    const int32_t rc = QVT_QueryTag2(c.handle, pattern->c_str(), desc->c_str(), type, static_cast<int32_t>(*tagType),
                                     collectTags, &found);
    if (rc != 0) {
        reportError(c, "tag query", rc);
        return 1;
    }
    for (const auto& t : found) printTag(c, t);
    // The count goes to standard error, which keeps piped output down to the tag lines.
    std::fprintf(stderr, "%zu tags\n", found.size());
    return 0;
}

int commandAttr(Context& c) {
    if (c.line.arguments.empty()) {
        reportUsage("attr needs tag names");
        return 2;
    }
    // The vector zeroes its items, and the copy below stops at 79 bytes, so the last byte of each
    // 80-byte name stays NUL.
    std::vector<t_tagitem> items(c.line.arguments.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto name = gbkArgument(c, c.line.arguments[i]);
        if (!name) return 2;
        std::strncpy(items[i].name, name->c_str(), 79);
    }
    // Two levels of result: rc covers the whole call, items[i].error a single tag. A tag with an
    // error is reported and skipped, the rest are still printed, and the exit status becomes 1.
    const int32_t rc = QVT_GetTagAttr(c.handle, items.data(), static_cast<int32_t>(items.size()));
    if (rc != 0) {
        reportError(c, "attributes", rc);
        return 1;
    }
    int status = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].error != 0) {
            reportError(c, c.line.arguments[i], items[i].error);
            status = 1;
            continue;
        }
        printTag(c, items[i]);
    }
    return status;
}

int commandRead(Context& c) {
    if (c.line.arguments.empty()) {
        reportUsage("read needs tag names");
        return 2;
    }
    std::vector<std::string> names;
    for (const auto& a : c.line.arguments) {
        const auto name = gbkArgument(c, a);
        if (!name) return 2;
        names.push_back(*name);
    }
    const auto fields = nameFields(names);
    std::vector<t_value> values(names.size());
    const int32_t rc = QVT_GetSnapshot(c.handle, fields.data(), values.data(), static_cast<int32_t>(names.size()));
    if (rc != 0) {
        reportError(c, "read", rc);
        return 1;
    }
    const Form form = formOf(c);
    printHeader(form);
    int status = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        t_value v = values[i];
        std::string text = numberText(v);
        // Strings and blobs come from their own reads.
        if (v.error == 0 && (v.type == dtString || v.type == dtBlob)) {
            t_value* slot = nullptr;
            const int32_t r = v.type == dtString ? QVT_GetRealStr(c.handle, names[i].c_str(), &slot)
                                                 : QVT_GetRealBlob(c.handle, names[i].c_str(), &slot);
            if (r != 0 || slot == nullptr) {
                v.error = static_cast<int16_t>(r != 0 ? r : E_APIE_BADREPLY);
            } else {
                v = *slot;
                text = v.type == dtString ? c.terminal.fromGbk({v.value.str, static_cast<size_t>(v.length)})
                                          : hexOf(v.value.blob, static_cast<size_t>(v.length));
            }
        }
        if (v.error != 0) status = 1;
        printValue(c, form, c.line.arguments[i], v, text);
    }
    return status;
}

int commandHistory(Context& c) {
    if (c.line.arguments.size() != 1) {
        reportUsage("history needs one tag name");
        return 2;
    }
    const auto name = gbkArgument(c, c.line.arguments[0]);
    const auto from = timeOption(c, "from", true);
    const auto to = timeOption(c, "to", false, static_cast<int32_t>(nowSeconds()));
    const auto interval = intOption(c, "interval", 0, 0, INT32_MAX);
    const auto max = intOption(c, "max", 100000, 1, 10000000);
    if (!name || !from || !to || !interval || !max) return 2;
    const std::string mode = c.line.value("mode").value_or(*interval > 0 ? "interp" : "raw");
    const int type = mode == "raw" ? hdtRaw : mode == "interp" ? hdtInterp : mode == "plot" ? hdtPlot : -1;
    if (type < 0) {
        reportUsage("--mode is raw, interp or plot");
        return 2;
    }
    std::optional<std::string> filter;
    if (const auto f = c.line.value("filter")) {
        filter = gbkArgument(c, *f);
        if (!filter) return 2;
    }
    std::vector<t_value> values(static_cast<size_t>(*max));
    int32_t count = 0;
    const int32_t rc = QVT_GetHisValFilter(c.handle, name->c_str(), *from, *to, static_cast<int32_t>(*interval), type,
                                           filter ? filter->c_str() : nullptr, values.data(),
                                           static_cast<int32_t>(*max), &count);
    if (rc != 0) {
        reportError(c, "history", rc);
        return 1;
    }
    const Form form = formOf(c);
    printHeader(form);
    for (int32_t i = 0; i < count; ++i) printValue(c, form, c.line.arguments[0], values[i], numberText(values[i]));
    std::fprintf(stderr, "%d values\n", count);
    return 0;
}

int commandSummary(Context& c) {
    if (c.line.arguments.size() != 1) {
        reportUsage("summary needs one tag name");
        return 2;
    }
    static const char* const kinds[] = {"avg", "min", "max", "total", "circ", "dev", "iavg"};
    const std::string kind = c.line.value("type").value_or("");
    int type = -1;
    for (int k = 0; k < 7; ++k)
        if (kind == kinds[k]) type = k;
    const auto name = gbkArgument(c, c.line.arguments[0]);
    const auto from = timeOption(c, "from", true);
    const auto to = timeOption(c, "to", false, static_cast<int32_t>(nowSeconds()));
    const auto interval = intOption(c, "interval", 0, 0, INT32_MAX);
    if (type < 0) reportUsage("--type is avg, min, max, total, circ, dev or iavg");
    if (!name || !from || !to || !interval || type < 0) return 2;
    std::vector<t_value> values(100000);
    int32_t count = 0;
    const int32_t rc = QVT_GetSumVal(c.handle, name->c_str(), *from, *to, static_cast<int32_t>(*interval), type,
                                     values.data(), static_cast<int32_t>(values.size()), &count);
    if (rc != 0) {
        reportError(c, "summary", rc);
        return 1;
    }
    const Form form = formOf(c);
    printHeader(form);
    for (int32_t i = 0; i < count; ++i) printValue(c, form, c.line.arguments[0], values[i], numberText(values[i]));
    return 0;
}

}  // namespace qvt
