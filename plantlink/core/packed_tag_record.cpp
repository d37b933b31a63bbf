/*
 * Converts between packed records and t_tagitem. Both the splitter and the decoder rely on
 * readPackedRecordHead to judge a record, and take a length of 0 as the signal to stop. An
 * accepted length is at least 14, so the loops that step from record to record always move
 * forward. The writer works the other way round: texts first, header last, when the length is
 * known.
 */
#include "plantlink/core/packed_tag_record.h"

#include <cstring>
#include <string_view>

#include "plantlink/core/wire.h"

namespace plantlink {

namespace {

template <size_t N>
void putText(char (&field)[N], std::string_view text) {
    setField(field, text);
}

}  // namespace

PackedRecordHead readPackedRecordHead(std::span<const uint8_t> bytes) {
    PackedRecordHead head;
    if (bytes.size() < 2) return head;
    const uint16_t header = loadLe<uint16_t>(bytes.data());
    // All six mark bits must be set; bit 15 is not looked at. For example 0x7E20 passes and gives
    // a length of 0x20 = 32.
    if ((header & kPackedRecordMark) != kPackedRecordMark) return head;
    const size_t length = header & kPackedRecordMaxLength;
    // A length that cannot hold the fixed part would make the parse read
    // past the record (or never advance).
    if (length < kPackedRecordFixed || length > bytes.size()) return head;
    head.length = length;
    head.id = loadLe<int32_t>(bytes.data() + 2);
    // Bytes 6 and 7 hold the type, which the head leaves out.
    head.error = loadLe<int16_t>(bytes.data() + 8);
    return head;
}

bool splitPackedTagRecords(std::span<const uint8_t> bytes, size_t count, std::vector<PackedRecordView>& out) {
    out.clear();
    // One record more than asked for is looked at: a reply carrying extra
    // records cannot be matched to the names either.
    while (!bytes.empty() && out.size() <= count) {
        const PackedRecordHead head = readPackedRecordHead(bytes);
        // Bytes that form no record end the walk; the result then depends on whether count records
        // were already found.
        if (head.length == 0) break;
        // The view points into the caller's bytes, which must outlive out.
        out.push_back({bytes.first(head.length), head});
        bytes = bytes.subspan(head.length);
    }
    return out.size() == count;
}

size_t decodePackedTagRecord(std::span<const uint8_t> bytes, t_tagitem& item) {
    // Cleared before the header is judged, so the item is all zero after a malformed record, and
    // texts the record lacks stay empty.
    std::memset(&item, 0, sizeof item);
    const size_t length = readPackedRecordHead(bytes).length;
    if (length == 0) return 0;
    item.id = loadLe<int32_t>(bytes.data() + 2);
    item.type = loadLe<int16_t>(bytes.data() + 6);
    item.error = loadLe<int16_t>(bytes.data() + 8);
    item.flag = loadLe<int32_t>(bytes.data() + 10);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + kPackedRecordFixed,
                          length - kPackedRecordFixed);
    // Texts are assigned by position. "A\nB" fills name and dbname only; whatever follows a fifth
    // LF-ended text is ignored.
    for (int field = 0; field < 5; ++field) {
        const size_t lf = text.find('\n');
        const std::string_view part = text.substr(0, lf);
        switch (field) {
        case 0: putText(item.name, part); break;
        case 1: putText(item.dbname, part); break;
        case 2: putText(item.dbtagname, part); break;
        case 3: putText(item.desc, part); break;
        default: putText(item.unit, part); break;
        }
        // This stands outside the switch, so it leaves the loop: no LF means no further text.
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return length;
}

std::vector<t_tagitem> decodePackedTagRecords(std::span<const uint8_t> bytes, size_t maxRecords) {
    std::vector<t_tagitem> items;
    while (!bytes.empty() && (maxRecords == 0 || items.size() < maxRecords)) {
        t_tagitem item;
        const size_t used = decodePackedTagRecord(bytes, item);
        // Records decoded before a malformed one are kept, and the caller gets no other sign that
        // the parse ended early.
        if (used == 0) break;
        items.push_back(item);
        bytes = bytes.subspan(used);
    }
    return items;
}

bool appendPackedTagRecord(CByteBuffer& out, const t_tagitem& item) {
    uint8_t record[kPackedRecordMaxLength];
    size_t at = kPackedRecordFixed;
    auto add = [&](std::string_view text, size_t fieldSize, bool separator) {
        // Cutting to one less than the field size leaves room for the terminating zero when the
        // record is decoded into the same fields.
        text = cutText(text, fieldSize - 1);
        std::memcpy(record + at, text.data(), text.size());
        at += text.size();
        if (separator) record[at++] = '\n';
    };
    add(fieldText(item.name), sizeof item.name, true);
    add(fieldText(item.dbname), sizeof item.dbname, true);
    add(fieldText(item.dbtagname), sizeof item.dbtagname, true);
    add(fieldText(item.desc), sizeof item.desc, true);
    add(fieldText(item.unit), sizeof item.unit, false);
    // By now at is the length of the whole record. Five empty texts give 14 + 4 separators = 18,
    // so the header is 0x7E12.
    storeLe<uint16_t>(record, static_cast<uint16_t>(kPackedRecordMark | at));
    storeLe<int32_t>(record + 2, item.id);
    storeLe<int16_t>(record + 6, item.type);
    storeLe<int16_t>(record + 8, item.error);
    storeLe<int32_t>(record + 10, item.flag);
    return out.append(record, at);
}

}  // namespace plantlink
