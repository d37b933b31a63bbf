// Commands that write or call: values, SOE records and server procedures.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/qvt/src/commands.h"
#include "tools/qvt/src/commands_common.h"
#include "tools/qvt/src/time_text.h"

namespace qvt {

namespace {

// Converts the text by tag type into the matching member of v.value and sets v.type. On false v is
// unchanged; time and quality are left to the caller.
bool parseNumber(const std::string& text, int type, t_value& v) {
    char* end = nullptr;
    errno = 0;
    if (type == dtFloat32 || type == dtFloat64) {
        const double d = std::strtod(text.c_str(), &end);
        // An empty text has to be tested by itself, because strtod stops at its end without
        // complaint. *end catches trailing characters as in "12x", and errno, cleared above since
        // strtod does not reset it, catches overflow.
        if (text.empty() || *end != 0 || errno != 0) return false;
        if (type == dtFloat32) v.value.f32 = static_cast<float>(d);
        else v.value.f64 = d;
    } else {
        // Base 10 is fixed: "010" is ten, and "0x10" is refused because the scan stops at the x.
        const long long i = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || errno != 0) return false;
        // Types other than the floats and int64 are stored as 32 bits. 3000000000 is accepted for
        // an int64 tag but refused for an int32 one instead of being cut.
        if (type == dtInt64) v.value.i64 = i;
        else if (i < INT32_MIN || i > INT32_MAX) return false;
        else v.value.i32 = static_cast<int32_t>(i);
    }
    v.type = type;
    return true;
}

}  // namespace

int commandWrite(Context& c) {
    if (c.line.arguments.size() != 2) {
        reportUsage("write needs a tag name and a value");
        return 2;
    }
    const auto name = gbkArgument(c, c.line.arguments[0]);
    const auto time = timeOption(c, "time", false, static_cast<int32_t>(nowSeconds()));
    // The limits are those of int16_t, so the later cast to q loses nothing.
    const auto quality = intOption(c, "quality", 0, INT16_MIN, INT16_MAX);
    if (!name || !time || !quality) return 2;
    const bool history = c.line.flag("history");

    char tagName[80] = {};
    // At most 79 bytes are copied into the zeroed buffer, which leaves a NUL at the end.
    std::strncpy(tagName, name->c_str(), 79);
    int16_t type = 0, error = 0;
    // The type of the tag decides how the value text is read and which write call is used, so it
    // must be asked for first. Attributes that are not wanted are passed as null.
    int32_t rc = QVTGetTagAttr(c.handle, tagName, nullptr, nullptr, nullptr, nullptr, nullptr, &type, &error, nullptr);
    // An error of the tag itself is folded into rc, so that one check covers both the call and the
    // tag.
    if (rc == 0 && error != 0) rc = error;
    if (rc != 0) {
        reportError(c, c.line.arguments[0], rc);
        return 1;
    }
    const std::string& text = c.line.arguments[1];
    const int16_t q = static_cast<int16_t>(*quality);
    if (type == dtString) {
        const auto gbk = gbkArgument(c, text);
        if (!gbk) return 2;
        rc = history ? QVTWriteHisStr(c.handle, name->c_str(), *time, q, gbk->c_str())
                     : QVTWriteSnapshotStr(c.handle, name->c_str(), *time, q, gbk->c_str());
    } else if (type == dtBlob) {
        // A blob may contain zero bytes, so its length travels with it, unlike the string calls
        // above that take a NUL-terminated text.
        const auto bytes = bytesOfHex(text);
        if (!bytes) {
            reportUsage("a blob value is written as hex digits");
            return 2;
        }
        const auto n = static_cast<int32_t>(bytes->size());
        rc = history ? QVTWriteHisBlob(c.handle, name->c_str(), *time, q, bytes->data(), n)
                     : QVTWriteSnapshotBlob(c.handle, name->c_str(), *time, q, bytes->data(), n);
    } else {
        t_value v{};
        if (!parseNumber(text, type, v)) {
            // For example "1.5" for an int32 tag: the scan stops at the point, the command ends
            // with status 2 and nothing is written.
            reportUsage("\"" + text + "\" is not a " + typeName(type) + " value");
            return 2;
        }
        v.time = *time;
        v.quality = q;
        const auto fields = nameFields({*name});
        rc = history ? QVT_WriteHis(c.handle, fields.data(), &v, 1) : QVT_WriteReal(c.handle, fields.data(), &v, 1);
        // The call can succeed while the single value is refused; that error is carried in v and
        // must be looked at too.
        if (rc == 0 && v.error != 0) rc = v.error;
    }
    if (rc != 0) {
        reportError(c, "write " + c.line.arguments[0], rc);
        return 1;
    }
    std::printf("written %s = %s at %s\n", c.line.arguments[0].c_str(), text.c_str(), formatTime(*time).c_str());
    return 0;
}

int commandSoeRead(Context& c) {
    const auto time = timeOption(c, "time", true);
    const auto ms = intOption(c, "ms", 0, 0, 999);
    const auto classId = intOption(c, "class", 0, INT32_MIN, INT32_MAX);
    const auto source = gbkArgument(c, c.line.value("source").value_or(""));
    const auto device = gbkArgument(c, c.line.value("device").value_or(""));
    const std::string mode = c.line.value("mode").value_or("default");
    // 0 marks an unknown mode, which relies on the three hrt constants being nonzero.
    const int readMode = mode == "cur" ? hrtCur : mode == "after" ? hrtAfter : mode == "default" ? hrtDefault : 0;
    if (readMode == 0) reportUsage("--mode is cur, after or default");
    if (!time || !ms || !classId || !source || !device || readMode == 0) return 2;
    t_soeitem* item = nullptr;
    const int32_t rc = QVT_GetSoe(c.handle, *time, static_cast<int32_t>(*ms), source->c_str(), device->c_str(),
                                  static_cast<int32_t>(*classId), readMode, &item);
    // Success without a record is reported as E_QVTE_NODATA; a real error code takes precedence.
    if (rc != 0 || item == nullptr) {
        reportError(c, "SOE read", rc != 0 ? rc : E_QVTE_NODATA);
        return 1;
    }
    // The milliseconds are padded to three digits, so 7 prints as .007 and not as .7.
    std::printf("time         %s.%03d\n", formatTime(item->time).c_str(), item->milliseconds);
    std::printf("source       %s\n", gbkField(c, item->source, 64).c_str());
    std::printf("device       %s\n", gbkField(c, item->device, 64).c_str());
    std::printf("description  %s\n", gbkField(c, item->desc, 256).c_str());
    std::printf("arguments    %s\n", gbkField(c, item->textargs, 256).c_str());
    std::printf("class        %d\n", item->classid);
    std::printf("binary       %s\n", hexOf(item->binargs, static_cast<size_t>(item->binlength)).c_str());
    return 0;
}

int commandSoeWrite(Context& c) {
    const auto time = timeOption(c, "time", true);
    const auto ms = intOption(c, "ms", 0, 0, 999);
    const auto classId = intOption(c, "class", 0, INT32_MIN, INT32_MAX);
    // Absence is tested on the option itself, here and in the check below, because value_or("")
    // makes a missing option look like an empty one.
    if (!c.line.value("source") || !c.line.value("device")) reportUsage("--source and --device are needed");
    const auto source = gbkArgument(c, c.line.value("source").value_or(""));
    const auto device = gbkArgument(c, c.line.value("device").value_or(""));
    const auto desc = gbkArgument(c, c.line.value("desc").value_or(""));
    const auto args = gbkArgument(c, c.line.value("args").value_or(""));
    // Must stay alive until QVT_WriteSoe returns, since item.binargs points into it.
    const auto binary = bytesOfHex(c.line.value("binary").value_or(""));
    if (!binary) reportUsage("--binary takes hex digits");
    if (!time || !ms || !classId || !source || !device || !desc || !args || !binary || !c.line.value("source") ||
        !c.line.value("device"))
        return 2;
    // Zeroed first: each strncpy below leaves out the last byte of its field, which therefore
    // stays NUL.
    t_soeitem item{};
    item.time = *time;
    item.milliseconds = static_cast<int32_t>(*ms);
    std::strncpy(item.source, source->c_str(), sizeof item.source - 1);
    std::strncpy(item.device, device->c_str(), sizeof item.device - 1);
    std::strncpy(item.desc, desc->c_str(), sizeof item.desc - 1);
    std::strncpy(item.textargs, args->c_str(), sizeof item.textargs - 1);
    item.classid = static_cast<int32_t>(*classId);
    item.binlength = static_cast<int32_t>(binary->size());
    // Without --binary the record carries a null pointer and length 0. The cast is needed because
    // the field is a pointer to non-const bytes.
    item.binargs = binary->empty() ? nullptr : const_cast<uint8_t*>(binary->data());
    const int32_t rc = QVT_WriteSoe(c.handle, &item);
    if (rc != 0) {
        reportError(c, "SOE write", rc);
        return 1;
    }
    std::printf("SOE record written at %s.%03d\n", formatTime(*time).c_str(), item.milliseconds);
    return 0;
}

int commandRpc(Context& c) {
    if (c.line.arguments.size() != 1) {
        reportUsage("rpc needs a call name");
        return 2;
    }
    std::string data;
    if (const auto text = c.line.value("data")) {
        data = *text;
    } else if (const auto hex = c.line.value("data-hex")) {
        const auto bytes = bytesOfHex(*hex);
        if (!bytes) {
            reportUsage("--data-hex takes hex digits");
            return 2;
        }
        data.assign(bytes->begin(), bytes->end());
    } else if (const auto file = c.line.value("data-file"); file && *file == "-") {
        if (c.line.value("password-file") == "-") {
            reportUsage("--data-file - and --password-file - cannot both read standard input");
            return 2;
        }
        std::ostringstream s;
        s << std::cin.rdbuf();
        data = s.str();
    } else if (file) {
        std::ifstream in(*file, std::ios::binary);
        if (!in) {
            reportUsage("cannot read " + *file);
            return 2;
        }
        std::ostringstream s;
        s << in.rdbuf();
        data = s.str();
    }
    QVT_STREAM stream = nullptr;
    int32_t rc = qvt_rpc_create(c.handle, &stream);
    if (rc == 0) rc = qvt_rpc_write(stream, data.data(), static_cast<int32_t>(data.size()));
    if (rc == 0) rc = qvt_rpc_call(stream, c.line.arguments[0].c_str());
    std::string result;
    if (rc == 0) {
        int32_t size = 0;
        qvt_rpc_size(stream, &size);
        result.resize(static_cast<size_t>(size));
        int32_t n = size;
        rc = qvt_rpc_read(stream, result.data(), &n);
        result.resize(static_cast<size_t>(n));
    }
    qvt_rpc_destroy(stream);
    if (rc != 0) {
        reportError(c, "call " + c.line.arguments[0], rc);
        return 1;
    }
    if (c.line.flag("hex")) std::printf("%s\n", hexOf(reinterpret_cast<const uint8_t*>(result.data()), result.size()).c_str());
    else std::fwrite(result.data(), 1, result.size(), stdout);
    return 0;
}

}  // namespace qvt
