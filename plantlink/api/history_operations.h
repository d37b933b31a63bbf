// HistoryOperations: history reads (by id, filtered, by name, at given
// times, multi-point), summaries and history deletions.
#pragma once

#include <cstdint>
#include <string_view>

#include "plantlink/api/server_link.h"
#include "plantlink/api/tag_operations.h"
#include "qvtapi.h"

namespace plantlink {

// Every operation goes through link_; those that need a tag's id or type ask tags_ first. Both are
// held by reference and must outlive this object.
class HistoryOperations {
public:
    HistoryOperations(ServerLink& link, TagOperations& tags) : link_(link), tags_(tags) {}

    // Pages until capacity is reached: a page ending at time 100 continues at 160 for a non-zero
    // type with interval 60, else at 101. Records behind the count are cleared.
    int32_t getHistory(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                       std::string_view filter, t_value* values, int32_t capacity, int32_t* count);
    // count is the capacity on entry and the number read on return; null gives E_APIE_MEMORY.
    int32_t getHistoryByName(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                             t_value* values, int32_t* count);
    int32_t getHistorySection(int32_t readType, const char* names, const int32_t* times, t_value* values,
                              size_t count);  // one batch
    // Unresolved names keep E_QVTE_NOTAG in their record; the others are sent and answered in
    // their original positions.
    int32_t getMultiPoint(int32_t readType, const char* names, const int32_t* times, t_value* values,
                          size_t count);  // one batch
    int32_t getSummary(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                       t_value* values, int32_t capacity, int32_t* count);
    int32_t getDigitalSummary(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t value,
                              int32_t* counts, int32_t* times, int32_t size, int32_t* number);
    int32_t deleteRange(uint8_t command, std::string_view name, int32_t start, int32_t end);
    int32_t deletePoints(const char* names, const int32_t* times, int16_t* results, size_t count);  // one batch
    // Unlike deletePoints, a missing connection is also written into every result.
    int32_t deletePointsByName(const char* names, const int32_t* times, int16_t* results, size_t count);

private:
    ServerLink& link_;
    TagOperations& tags_;
};

}  // namespace plantlink
