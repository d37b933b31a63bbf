// The parallel-array family: texts and separate arrays of times, qualities,
// numbers, types and errors, run through the record operations in rounds.
#include <algorithm>
#include <cstring>
#include <vector>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/export_guard.h"
#include "plantlink/api/value_record.h"
#include "plantlink/core/commands.h"

using namespace plantlink;

namespace {

// Texts as consecutive 80-byte fields (at most 79 bytes of each are read).
std::vector<char> nameFields(const char* const* names, size_t first, size_t count) {
    // The zero fill ends each name: at most 79 bytes are copied into 80, so the last byte of a
    // field stays 0. A null name leaves its field empty.
    std::vector<char> fields(count * kNameField, 0);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = nameOf(names[first + i]);
        std::memcpy(fields.data() + i * kNameField, name.data(), name.size());
    }
    return fields;
}

// Copies the whole field, not just the text up to its NUL. A caller's buffer must therefore be as
// large as the record's field, even for a short text; null means the caller does not want it.
template <size_t N>
void copyField(char* out, const char (&field)[N]) {
    if (out) std::memcpy(out, field, N);
}

// Every output is optional and skipped when null. The exports that return attributes share this,
// so a change here changes all of them.
void attributesOut(const t_tagitem& item, char* name, char* dbname, char* dbtagname, char* desc, char* unit,
                   int32_t* id, int16_t* type, int16_t* error, int32_t* flag) {
    copyField(name, item.name);
    copyField(dbname, item.dbname);
    copyField(dbtagname, item.dbtagname);
    copyField(desc, item.desc);
    copyField(unit, item.unit);
    if (id) *id = item.id;
    if (type) *type = item.type;
    if (error) *error = item.error;
    if (flag) *flag = item.flag;
}

// The number of a record into the int32 or the double array by its type.
void numberOut(const t_value& v, double* d, int32_t* i) {
    // The array that does not hold the number gets 0, so a caller can read either one. A type
    // without a number leaves both entries as they were, which is why callers must look at the
    // type or the error first.
    switch (v.type) {
    case dtDigital:
    case dtInt32:
        *i = v.value.i32;
        *d = 0;
        break;
    // Only the low 32 bits fit the int32 array: 4294967301, which is 2^32 + 5, comes out as 5.
    case dtInt64:
        *i = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.value.i64)));
        *d = 0;
        break;
    case dtFloat32:
        *d = static_cast<double>(v.value.f32);
        *i = 0;
        break;
    case dtFloat64:
        *d = v.value.f64;
        *i = 0;
        break;
    default:
        break;
    }
}

// Clears the first count records only, as plain bytes; it frees nothing that a record points to. A
// cleared record has type dtVoid and error 0, and the code below relies on both.
void resetArea(t_value* area, size_t count) { std::memset(area, 0, count * sizeof(t_value)); }

// Writes numbers in two levels: rounds of kArrayBatch records are built in the handle's batch
// area, and each round is sent in requests of at most kTagBatch. The result is the last non-zero
// one of a batch, while the outcome of each item is in errors. A 193 or 194 ends both levels at
// once, and the errors of later rounds are then not written.
int32_t writeArrays(std::string_view call, QVT_HANDLE handle, bool history, const char* const* names,
                    const int32_t* times, const int16_t* qualities, const double* dvalues, const int32_t* ivalues,
                    const int32_t* types, int16_t* errors, int32_t count) {
    return withHandle(call, handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        // With a count of 0 or less null arrays pass, no batch runs and the result is 0.
        if (!arraysPresent(n, {names, times, qualities, dvalues, ivalues, types, errors}))
            return int32_t{E_APIE_MEMORY};
        t_value* area = h.batchArea().data();
        return runBatches(n, kArrayBatch, BatchKind::Write, [&](size_t first, size_t k) {
            // The area is shared by the calls on this handle, so records of an earlier call must
            // go before the new ones are filled in.
            resetArea(area, k);
            for (size_t j = 0; j < k; ++j) {
                const size_t i = first + j;
                t_value& v = area[j];
                // The type picks the source array: integer types read ivalues, floating types read
                // dvalues. The entry in the other array is ignored.
                switch (types[i]) {
                case dtDigital:
                case dtInt32:
                    v.value.i32 = ivalues[i];
                    break;
                case dtInt64:
                    v.value.i64 = ivalues[i];  // an int32 carried as int64
                    break;
                case dtFloat32:
                    v.value.f32 = static_cast<float>(dvalues[i]);
                    break;
                case dtFloat64:
                    v.value.f64 = dvalues[i];
                    break;
                default:
                    break;  // stays dtVoid and is refused with 165
                }
                // The type is set only for numeric types, so the caller's unknown number never
                // reaches the record as a type.
                if (value::isNumeric(types[i])) v.type = types[i];
                v.time = times[i];
                v.quality = qualities[i];
            }
            // The fields are laid out in the same order as the records, so offset f picks matching
            // names and values in the inner batches below.
            const std::vector<char> fields = nameFields(names, first, k);
            const int32_t r = runBatches(k, kTagBatch, BatchKind::Write, [&](size_t f, size_t m) {
                return h.values().writeValues(history, fields.data() + f * kNameField, area + f, m);
            });
            // The errors are copied before r is returned, so a round that failed still reports its
            // items. Items of a batch that was not run after a 193 or 194 show the 0 of the
            // cleared record, so the result has to be read along with them.
            for (size_t j = 0; j < k; ++j) errors[first + j] = area[j].error;
            return r;
        });
    });
}

// String and blob reads into a caller's buffer. `noValue` is the result
// when the server sent no value.
int32_t readInto(std::string_view call, QVT_HANDLE handle, uint8_t command, const char* tagname, int32_t time,
                 int32_t mode, int32_t* timeOut, int16_t* quality, void* buffer, int32_t size, int32_t* length,
                 int32_t noValue) {
    // Cleared before the handle check, so *length is 0 on every failure, a null handle included.
    if (length) *length = 0;
    return withHandle(call, handle, [&](CQvtApi& h) {
        if (buffer == nullptr || size < 0) return int32_t{E_APIE_MEMORY};
        t_value* slot = nullptr;
        // The record stays with the value operations: its contents are copied out below and
        // nothing is released here.
        const int32_t r = h.values().readString(command, nameOf(tagname), time, mode, &slot);
        if (r != 0) return r;
        // A successful request can still bring no value. The snapshot and the history exports pass
        // different results for that case.
        if (slot == nullptr) return noValue;
        // Time and quality are handed out before the size check, so a caller whose buffer is too
        // small still gets them, with *length left at 0.
        if (timeOut) *timeOut = slot->time;
        if (quality) *quality = slot->quality;
        const bool text = command == CMD_GET_SNAPSHOT_STR || command == CMD_GET_HISTORY_STR;
        // For n = 5 a text needs a size of at least 6, because of the NUL, while a blob fits into
        // exactly 5. Nothing is cut to fit: a value that is too long is refused as a whole.
        const int32_t n = slot->length;
        // A text needs room for its NUL too.
        if (text ? n >= size : n > size) return int32_t{E_APIE_NOMOREBUF};
        // An empty value copies nothing, but an empty text still gets its NUL at buffer[0].
        if (n > 0) std::memcpy(buffer, slot->value.blob, static_cast<size_t>(n));
        if (text) static_cast<char*>(buffer)[n] = 0;
        if (length) *length = n;
        return int32_t{0};
    });
}

int32_t writeFrom(std::string_view call, QVT_HANDLE handle, uint8_t command, const char* tagname, int32_t time,
                  int16_t quality, const void* bytes, int32_t length, bool text) {
    return withHandle(call, handle, [&](CQvtApi& h) {
        // Null bytes are accepted with length 0, which writes an empty value.
        if (length < 0 || (length > 0 && bytes == nullptr)) return int32_t{E_APIE_MEMORY};
        t_value v{};
        value::clear(v, text ? dtString : dtBlob);
        const bool ok = text ? value::setString(v, {static_cast<const char*>(bytes), countOf(length)})
                             : value::setBlob(v, bytes, countOf(length));
        v.time = time;
        v.quality = quality;
        // If the value could not be stored in the record, nothing is sent and the call gives
        // E_APIE_MEMORY.
        const int32_t r = ok ? h.values().writeString(command, nameOf(tagname), v) : E_APIE_MEMORY;
        // The record is local to this call, so what it holds is released here whether the write
        // succeeded or not.
        value::release(v);
        return r;
    });
}

// Rounds of at most one scratch array of history values, copied out until
// the capacity is reached.
int32_t historyArrays(std::string_view call, QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end,
                      int32_t interval, int32_t type, const char* filter, double* dvalues, int32_t* ivalues,
                      int32_t* times, int16_t* qualities, int32_t capacity, int32_t* valueType, int32_t* count) {
    // Both outputs are cleared before the handle check, so they read 0 when the call is refused.
    if (count) *count = 0;
    if (valueType) *valueType = 0;
    return withHandle(call, handle, [&](CQvtApi& h) {
        if (!arraysPresent(countOf(capacity), {dvalues, ivalues, times, qualities})) return int32_t{E_APIE_MEMORY};
        t_value* area = h.batchArea().data();
        size_t copied = 0;
        const size_t wanted = countOf(capacity);
        // Kept in 64 bits because the next start is the last time plus 1, which need not fit an
        // int32. The loop condition keeps it at or below end, so the cast back for the request
        // loses nothing. A start after end asks for nothing and gives 0 values with result 0.
        int64_t from = start;
        while (copied < wanted && from <= end) {
            // The last round asks only for what is still wanted: a capacity of two and a half
            // scratch arrays gives rounds of one, one and a half.
            const size_t round = std::min(kScratchValues, wanted - copied);
            resetArea(area, round);
            int32_t got = 0;
            const int32_t r = h.history().getHistory(nameOf(tagname), static_cast<int32_t>(from), end, interval, type,
                                           textOf(filter), area, static_cast<int32_t>(round), &got);
            // An error is returned only while nothing has been copied. Later on the caller gets 0
            // and the values read so far, including those that came with the failing round.
            if (r != 0 && copied == 0) return r;
            for (int32_t j = 0; j < got && copied < wanted; ++j, ++copied) {
                numberOut(area[j], &dvalues[copied], &ivalues[copied]);
                times[copied] = area[j].time;
                qualities[copied] = area[j].quality;
                // One type is reported for the whole read: that of the last value copied.
                if (valueType) *valueType = area[j].type;
            }
            // Updated after each round, so the count matches what the arrays hold however the loop
            // ends.
            if (count) *count = static_cast<int32_t>(copied);
            // A round that did not fill a whole scratch array is the last one: either the range
            // has run out or the capacity was the limit. This test must stay ahead of the one on
            // area[got - 1], since it also catches got = 0, where that index would be -1.
            if (r != 0 || static_cast<size_t>(got) < kScratchValues || area[got - 1].time >= end) break;
            // A round that would not move the start on would be read again
            // and again; like an error after values were copied, it ends the
            // read with what was copied.
            const int64_t next = static_cast<int64_t>(area[got - 1].time) + 1;
            if (next <= from) break;
            from = next;
        }
        return int32_t{0};
    });
}

}  // namespace

extern "C" {

QVT_API int32_t QVTGetTagAttr(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc, char* unit,
                              int32_t* id, int16_t* type, int16_t* error, int32_t* flag) {
    return withHandle("QVTGetTagAttr", handle, [&](CQvtApi& h) {
        // name is both input and output: the tag is looked up by it and the record's whole name
        // field is then written back. The buffer must be writable and as large as that field.
        if (name == nullptr) return int32_t{E_APIE_MEMORY};
        t_tagitem item{};
        setField(item.name, nameOf(name));
        // Set before the request, so an item that the lookup leaves alone reads as not found
        // instead of as a success.
        item.error = E_QVTE_NOTAG;
        const int32_t r = h.tags().getTagAttr(&item, 1);
        attributesOut(item, name, dbname, dbtagname, desc, unit, id, type, error, flag);
        return r;
    });
}

QVT_API int32_t QVTGetTagAttrFromQvt(QVT_HANDLE handle, char** names, char** dbnames, char** dbtagnames, char** descs,
                                     char** units, int32_t* ids, int16_t* types, int16_t* errors, int32_t* flags,
                                     int32_t count) {
    // Only names is required. The other arrays may be null, and so may single text pointers inside
    // them; those outputs are skipped. The attributes are copied out even when the lookup gives an
    // error, so each item's own error reaches the caller.
    return withHandle("QVTGetTagAttrFromQvt", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names})) return int32_t{E_APIE_MEMORY};
        std::vector<t_tagitem> items(n);
        for (size_t i = 0; i < n; ++i) {
            setField(items[i].name, nameOf(names[i]));
            items[i].error = E_QVTE_NOTAG;
        }
        const int32_t r = n > 0 ? h.tags().getTagAttr(items.data(), n) : 0;
        // A missing array must give null and not the address of an element in it, because
        // attributesOut tells an unwanted output by null.
        auto at = [](auto* array, size_t i) { return array ? &array[i] : nullptr; };
        auto text = [](char** array, size_t i) { return array ? array[i] : nullptr; };
        for (size_t i = 0; i < n; ++i)
            attributesOut(items[i], text(names, i), text(dbnames, i), text(dbtagnames, i), text(descs, i),
                          text(units, i), at(ids, i), at(types, i), at(errors, i), at(flags, i));
        return r;
    });
}

QVT_API int32_t QVTQueryTagFromQvt2(QVT_HANDLE handle, const char* namePattern, const char* descPattern,
                                    int32_t dataType, int32_t tagType, int32_t* count) {
    // Cleared ahead of the handle check, so a loop over the results runs zero times after a
    // refused call.
    if (count) *count = 0;
    return withHandle("QVTQueryTagFromQvt2", handle, [&](CQvtApi& h) {
        return h.tags().queryIntoList(textOf(namePattern), textOf(descPattern), dataType, tagType, count);
    });
}

QVT_API int32_t QVTQueryTagFromQvt(QVT_HANDLE handle, const char* namePattern, const char* descPattern,
                                   int32_t dataType, int32_t* count) {
    return QVTQueryTagFromQvt2(handle, namePattern, descPattern, dataType, -1, count);
}

QVT_API int32_t QVTEnumTagAttr(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc, char* unit,
                               int32_t* id, int16_t* type, int16_t* error, int32_t* flag, int32_t index) {
    // Run QVTQueryTagFromQvt or QVTQueryTagFromQvt2 on the same handle first: index picks an entry
    // of that query's list. An index without an entry gives E_APIE_BADREPLY, which can end a loop.
    // Here name is only an output and may be null.
    return withHandle("QVTEnumTagAttr", handle, [&](CQvtApi& h) {
        const auto item = h.tags().queried(index);
        if (!item) return int32_t{E_APIE_BADREPLY};
        attributesOut(*item, name, dbname, dbtagname, desc, unit, id, type, error, flag);
        return int32_t{0};
    });
}

QVT_API int32_t QVTTagSearch(QVT_HANDLE handle, const char* pattern1, const char* pattern2, const char* pattern3,
                             int32_t arg1, int32_t arg2, int32_t* count, int32_t* position, int32_t* total) {
    // Unlike the tag query, this does not clear its outputs first, so after a null handle count,
    // position and total hold what the caller had in them.
    return withHandle("QVTTagSearch", handle, [&](CQvtApi& h) {
        return h.tags().searchIntoResults(textOf(pattern1), textOf(pattern2), textOf(pattern3), arg1, arg2, count,
                                          position, total);
    });
}

QVT_API int32_t QVTGetTagSearchResult(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc,
                                      char* unit, int32_t* id, int16_t* type, int16_t* error, int32_t* flag,
                                      int32_t index) {
    // Reads the results that QVTTagSearch stored on this handle, which are separate from the list
    // QVTEnumTagAttr reads.
    return withHandle("QVTGetTagSearchResult", handle, [&](CQvtApi& h) {
        const auto item = h.tags().searchResult(index);
        if (!item) return int32_t{E_APIE_BADREPLY};
        attributesOut(*item, name, dbname, dbtagname, desc, unit, id, type,
                      error, flag);
        return int32_t{0};
    });
}

QVT_API int32_t QVTGetSnapshot(QVT_HANDLE handle, const char* const* names, int32_t* times, int16_t* qualities,
                               double* dvalues, int32_t* ivalues, int32_t* types, int16_t* errors, int32_t count) {
    // Reads in rounds through the batch area, as writeArrays writes. For reads only 193 and 194
    // come back as the result; other failures of a batch give 0, so callers must check errors for
    // each item.
    return withHandle("QVTGetSnapshot", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, qualities, dvalues, ivalues, types, errors}))
            return int32_t{E_APIE_MEMORY};
        t_value* area = h.batchArea().data();
        for (size_t first = 0; first < n; first += kArrayBatch) {
            const size_t k = std::min(kArrayBatch, n - first);
            resetArea(area, k);
            const std::vector<char> fields = nameFields(names, first, k);
            const int32_t r = runBatches(k, kTagBatch, BatchKind::Read, [&](size_t f, size_t m) {
                return h.values().getSnapshot(fields.data() + f * kNameField, area + f, m);
            });
            // A lost link or lack of memory ends the call here: the rounds before it are already
            // in the caller's arrays, this one and the later ones are not.
            if (r != 0) return r;
            for (size_t j = 0; j < k; ++j) {
                const size_t i = first + j;
                times[i] = area[j].time;
                qualities[i] = area[j].quality;
                types[i] = area[j].type;
                errors[i] = area[j].error;
                // For a value without a number both entries keep the caller's old contents;
                // types[i] tells that case apart.
                numberOut(area[j], &dvalues[i], &ivalues[i]);
            }
        }
        return int32_t{0};
    });
}

QVT_API int32_t QVTWriteSnapshot(QVT_HANDLE handle, const char* const* names, const int32_t* times,
                                 const int16_t* qualities, const double* dvalues, const int32_t* ivalues,
                                 const int32_t* types, int16_t* errors, int32_t count) {
    return writeArrays("QVTWriteSnapshot", handle, false, names, times, qualities, dvalues, ivalues, types, errors,
                       count);
}

QVT_API int32_t QVTWriteHis(QVT_HANDLE handle, const char* const* names, const int32_t* times,
                            const int16_t* qualities, const double* dvalues, const int32_t* ivalues,
                            const int32_t* types, int16_t* errors, int32_t count) {
    return writeArrays("QVTWriteHis", handle, true, names, times, qualities, dvalues, ivalues, types, errors, count);
}

QVT_API int32_t QVTGetSnapshotStr(QVT_HANDLE handle, const char* tagname, int32_t* time, int16_t* quality,
                                  char* buffer, int32_t size, int32_t* length) {
    // A snapshot is read without a time or mode, so both go as 0. A missing value is
    // E_APIE_BADREPLY here, but E_DBERR_FAIL in the history reads.
    return readInto("QVTGetSnapshotStr", handle, CMD_GET_SNAPSHOT_STR, tagname, 0, 0, time, quality, buffer, size,
                    length, E_APIE_BADREPLY);
}

QVT_API int32_t QVTGetSnapshotBlob(QVT_HANDLE handle, const char* tagname, int32_t* time, int16_t* quality,
                                   void* buffer, int32_t size, int32_t* length) {
    return readInto("QVTGetSnapshotBlob", handle, CMD_GET_SNAPSHOT_BLOB, tagname, 0, 0, time, quality, buffer, size,
                    length, E_APIE_BADREPLY);
}

QVT_API int32_t QVTGetHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, int32_t* timeOut,
                             int16_t* quality, char* buffer, int32_t size, int32_t* length) {
    return readInto("QVTGetHisStr", handle, CMD_GET_HISTORY_STR, tagname, time, mode, timeOut, quality, buffer, size,
                    length, E_DBERR_FAIL);
}

QVT_API int32_t QVTGetHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, int32_t* timeOut,
                              int16_t* quality, void* buffer, int32_t size, int32_t* length) {
    return readInto("QVTGetHisBlob", handle, CMD_GET_HISTORY_BLOB, tagname, time, mode, timeOut, quality, buffer, size,
                    length, E_DBERR_FAIL);
}

QVT_API int32_t QVTWriteSnapshotStr(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                    const char* text) {
    // A null text is written as an empty one. The limit of 2147483632 bytes keeps the length
    // within an int32; a longer text would be cut there.
    const int32_t length = text ? static_cast<int32_t>(strnlen(text, 0x7FFFFFF0)) : 0;
    return writeFrom("QVTWriteSnapshotStr", handle, CMD_WRITE_SNAPSHOT_STR, tagname, time, quality, text, length, true);
}

QVT_API int32_t QVTWriteHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                               const char* text) {
    const int32_t length = text ? static_cast<int32_t>(strnlen(text, 0x7FFFFFF0)) : 0;
    return writeFrom("QVTWriteHisStr", handle, CMD_WRITE_HISTORY_STR, tagname, time, quality, text, length, true);
}

QVT_API int32_t QVTWriteSnapshotBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                     const void* bytes, int32_t length) {
    // The length comes from the caller and not from a NUL, so a blob may contain zero bytes. A
    // negative length, or null bytes with a positive length, gives E_APIE_MEMORY.
    return writeFrom("QVTWriteSnapshotBlob", handle, CMD_WRITE_SNAPSHOT_BLOB, tagname, time, quality, bytes, length,
                     false);
}

QVT_API int32_t QVTWriteHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                const void* bytes, int32_t length) {
    return writeFrom("QVTWriteHisBlob", handle, CMD_WRITE_HISTORY_BLOB, tagname, time, quality, bytes, length, false);
}

QVT_API int32_t QVTGetHisVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                             int32_t type, double* dvalues, int32_t* ivalues, int32_t* times, int16_t* qualities,
                             int32_t capacity, int32_t* valueType, int32_t* count) {
    // The null filter becomes an empty text in historyArrays, so this equals QVTGetHisValFilter
    // with an empty filter.
    return historyArrays("QVTGetHisVal", handle, tagname, start, end, interval, type, nullptr, dvalues, ivalues, times,
                         qualities, capacity, valueType, count);
}

QVT_API int32_t QVTGetHisValFilter(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end,
                                   int32_t interval, int32_t type, const char* filter, double* dvalues,
                                   int32_t* ivalues, int32_t* times, int16_t* qualities, int32_t capacity,
                                   int32_t* valueType, int32_t* count) {
    return historyArrays("QVTGetHisValFilter", handle, tagname, start, end, interval, type, filter, dvalues, ivalues,
                         times, qualities, capacity, valueType, count);
}

QVT_API int32_t QVTGetSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                             int32_t summaryType, int32_t* times, int16_t* qualities, double* dvalues,
                             int32_t* ivalues, int32_t capacity, int32_t* valueType, int32_t* count) {
    if (count) *count = 0;
    if (valueType) *valueType = 0;
    return withHandle("QVTGetSumVal", handle, [&](CQvtApi& h) {
        const size_t n = countOf(capacity);
        if (!arraysPresent(n, {times, qualities, dvalues, ivalues})) return int32_t{E_APIE_MEMORY};
        // The summary is read in one call for the full capacity and not in rounds, so the records
        // need an array of their own: the capacity may exceed the batch area. If it cannot be
        // allocated, the guard turns that into 194.
        std::vector<t_value> values(n);
        int32_t got = 0;
        const int32_t r =
            h.history().getSummary(nameOf(tagname), start, end, interval, summaryType, values.data(), capacity, &got);
        // Whatever arrived is copied out even if r is an error, so *count can be above 0 together
        // with a non-zero result.
        for (int32_t j = 0; j < got; ++j) {
            times[j] = values[j].time;
            qualities[j] = values[j].quality;
            numberOut(values[j], &dvalues[j], &ivalues[j]);
            if (valueType) *valueType = values[j].type;
        }
        if (count) *count = got;
        return r;
    });
}

QVT_API int32_t QVTGetMultiPointHisVal(QVT_HANDLE handle, int32_t readType, const char* const* names, int32_t* times,
                                       int32_t* types, double* dvalues, int32_t* ivalues, int16_t* qualities,
                                       int16_t* errors, int32_t count) {
    return withHandle("QVTGetMultiPointHisVal", handle, [&](CQvtApi& h) {
        // times is input and output: it carries the time asked for each name and is overwritten
        // with the time of the value found. A caller that repeats the read must fill it again.
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, types, dvalues, ivalues, qualities, errors}))
            return int32_t{E_APIE_MEMORY};
        // All points are held at once, which may be more than the batch area has room for. They
        // start out cleared, so a point that no batch reached has type dtVoid and error 0.
        std::vector<t_value> values(n);
        const std::vector<char> fields = nameFields(names, 0, n);
        const int32_t r = runBatches(n, kPointBatch, BatchKind::Read, [&](size_t first, size_t k) {
            return h.history().getMultiPoint(readType, fields.data() + first * kNameField, times + first, values.data() + first,
                                   k);
        });
        // Runs over all points even after a batch stopped with 193 or 194. The points not reached
        // then get time 0 and E_DBERR_TYPE.
        for (size_t i = 0; i < n; ++i) {
            const t_value& v = values[i];
            types[i] = v.type;
            errors[i] = v.error;
            times[i] = v.time;
            qualities[i] = v.quality;
            // A value without a number is a type error; an item that has no
            // value at all because it already failed keeps its own error.
            if (!value::isNumeric(v.type)) {
                // A string value gets E_DBERR_TYPE whatever its error was, and so does a dtVoid
                // value with error 0. A dtVoid value with an error, such as an unknown tag, keeps
                // it.
                if (v.type != dtVoid || v.error == 0) errors[i] = E_DBERR_TYPE;
                // The number entries of such a point are left as the caller had them.
                continue;
            }
            numberOut(v, &dvalues[i], &ivalues[i]);
        }
        return r;
    });
}

QVT_API int32_t QVTDelHis2(QVT_HANDLE handle, const char* const* names, const int32_t* times, int16_t* results,
                           int32_t count) {
    return withHandle("QVTDelHis2", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, results})) return int32_t{E_APIE_MEMORY};
        const std::vector<char> fields = nameFields(names, 0, n);
        // With no items this gives E_QVTE_NOTAG, where the other array calls here give 0.
        return n > 0 ? h.history().deletePoints(fields.data(), times, results, n) : int32_t{E_QVTE_NOTAG};
    });
}

}  // extern "C"
