// CQvtApi: the object behind a handle of the C interface. It owns the
// server list, the one connection, the request, reply and scratch buffers,
// the tag and quality-name caches, the query and search results, the batch
// area of the parallel-array family, the result slots that single-item
// reads point into, and the property table. One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "byte_buffer.h"
#include "proxy_connection.h"
#include "qvtapi.h"
#include "reply_rule.h"
#include "tag_cache.h"
#include "wire.h"

class CRPCStream;
class CQvtApi;

namespace plantlink {

inline constexpr size_t kNameField = 80;
inline constexpr size_t kTagBatch = 512;           // names per tag or value request
inline constexpr size_t kPointBatch = 1000;        // multi-point, section and point-delete requests
inline constexpr size_t kTagListRun = 1000;        // ids per tag-list request
inline constexpr size_t kArrayBatch = 2000;        // parallel-array rounds
inline constexpr size_t kScratchValues = 86400;    // one day at one value per second
inline constexpr size_t kSearchCapacity = 512;
inline constexpr size_t kMaxServers = 10;

// The i-th of consecutive 80-byte name fields, cut to 79 bytes.
inline std::string_view nameAt(const char* names, size_t i) {
    return fieldText(Bytes(reinterpret_cast<const uint8_t*>(names) + i * kNameField, kNameField - 1));
}

// One exchange: the verdict of the reply rule and the reply frame.
struct Exchange {
    ReplyVerdict verdict;
    Bytes frame;
    bool parse() const { return verdict.parse; }
    int32_t result() const { return verdict.result; }
    Bytes payload() const { return frame.size() > 16 ? frame.subspan(16) : Bytes{}; }
    uint8_t command() const { return frame.size() > 8 ? frame[8] : 0; }
    uint8_t flag2() const { return frame.size() > 10 ? frame[10] : 0; }
    uint8_t byte11() const { return frame.size() > 11 ? frame[11] : 0; }
};

using PropertyHandler = std::function<int32_t(CQvtApi&, void* buffer, int32_t size)>;

// Runs `batch(first, n)` over count items in batches of `size`; stops at
// the first batch giving 193 or 194 and returns it. Otherwise reads give 0
// and writes the last non-zero batch result.
enum class BatchKind { Read, Write };
int32_t runBatches(size_t count, size_t size, BatchKind kind, const std::function<int32_t(size_t, size_t)>& batch);

}  // namespace plantlink

class CQvtApi {
public:
    // List mode: up to the first 10 records. Group mode: the one record.
    CQvtApi(std::span<const t_serveritem> servers, bool groupMode);
    ~CQvtApi();
    CQvtApi(const CQvtApi&) = delete;
    CQvtApi& operator=(const CQvtApi&) = delete;

    // Creation that reports failure (no memory) as null.
    static std::unique_ptr<CQvtApi> create(std::span<const t_serveritem> servers, bool groupMode);

    // ---- Link ----
    int32_t connect();  // 0, or 196 when no server could be connected
    void disconnect();
    bool connected() const;
    int32_t serverVersion() const;
    const plantlink::CProxyConnection* connection() const { return connection_.get(); }
    const std::vector<t_serveritem>& servers() const { return servers_; }
    bool groupMode() const { return groupMode_; }

    // Sends command with the payload and judges the reply. Not connected:
    // 193 without sending; a request beyond the frame limit: 194 without
    // sending. receiveMs < 0: the command's own receive time-out.
    plantlink::Exchange exchange(uint8_t command, plantlink::Bytes payload, size_t itemsSent = 0, uint8_t flag2 = 0,
                                 int receiveMs = -1);
    // The scratch buffer for building payloads (cleared).
    plantlink::CByteBuffer& scratch() {
        scratch_.clear();
        return scratch_;
    }
    // Called after every exchange with the request's and the reply's sizes
    // (for measurements that replay the same traffic).
    void setExchangeObserver(std::function<void(size_t sent, size_t received)> observer) {
        observer_ = std::move(observer);
    }
    // 0 when connected and the server is at least `version`; else 193 or 7.
    int32_t require(int32_t version) const;

    // ---- Handle and server ----
    int32_t isConnect();                      // 0 or 193
    int32_t sendIdle(int32_t* value);
    int32_t connectionInfo(t_serveritem* server, int32_t* value);
    int32_t serverInfo(t_serverinfo* info);
    int32_t getGroups(t_serveritem* servers, int32_t* count);
    int32_t setGroups(const t_serveritem* servers, int32_t count);

    // ---- Tags ----
    // The tag of a name: cache first, else one CMD_GET_TAG_ATTR; 161 when
    // unknown.
    int32_t lookupTag(std::string_view name, t_tagitem& item);
    // Ids of count 80-byte names (0: not resolved); 194 without memory.
    int32_t resolveNames(const char* names, size_t count, std::vector<int32_t>& ids);
    int32_t getTagAttr(t_tagitem* items, size_t count);           // one request
    int32_t getTagAttrEx(const char* names, t_tagitemex* items, int16_t* errors, size_t count);
    using TagSink = std::function<void(t_tagitem*, int32_t)>;
    int32_t queryTags(std::string_view namePattern, std::string_view descPattern, int32_t dataType,
                      int32_t tagType, const TagSink& sink);
    int32_t tagSearch(std::string_view p1, std::string_view p2, std::string_view p3, int32_t arg1, int32_t arg2,
                      t_tagitem* items, int32_t* capacity, int32_t* position, int32_t* total);
    int32_t insertTags(t_tagdef* tags, size_t count, bool flag);
    int32_t deleteTags(const char* names, size_t count, int16_t* results);
    int32_t importTags(const void* bytes, size_t length, bool flag);
    int32_t qualityName(std::string_view tagName, int16_t quality, char* buffer, int32_t* size);
    int32_t property(std::string_view name, bool set, void* buffer, int32_t size);

    // ---- Values ----
    int32_t getSnapshot(const char* names, t_value* values, size_t count);    // one batch
    int32_t writeValues(bool history, const char* names, t_value* values, size_t count);  // one batch
    int32_t writeString(uint8_t command, std::string_view name, const t_value& value);
    int32_t readString(uint8_t command, std::string_view name, int32_t time, int32_t mode, t_value** out);
    int32_t getSnapshotByName(const char* names, t_value* values, size_t count);  // one batch
    int32_t writeByName(uint8_t command, const char* names, t_value* values, size_t count);  // one batch
    int32_t writeSingleHistory(std::string_view name, t_value* values, size_t count);        // one batch

    // ---- History ----
    int32_t getHistory(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                       std::string_view filter, t_value* values, int32_t capacity, int32_t* count);
    int32_t getHistoryByName(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                             t_value* values, int32_t* count);
    int32_t getHistorySection(int32_t readType, const char* names, const int32_t* times, t_value* values,
                              size_t count);  // one batch
    int32_t getMultiPoint(int32_t readType, const char* names, const int32_t* times, t_value* values,
                          size_t count);  // one batch
    int32_t getSummary(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                       t_value* values, int32_t capacity, int32_t* count);
    int32_t getDigitalSummary(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t value,
                              int32_t* counts, int32_t* times, int32_t size, int32_t* number);
    int32_t deleteRange(uint8_t command, std::string_view name, int32_t start, int32_t end);
    int32_t deletePoints(const char* names, const int32_t* times, int16_t* results, size_t count);  // one batch
    int32_t deletePointsByName(const char* names, const int32_t* times, int16_t* results, size_t count);

    // ---- Events and raw writes ----
    int32_t writeSoe(const t_soeitem& item);
    int32_t readSoe(int32_t time, int32_t ms, std::string_view source, std::string_view device, int32_t classId,
                    int32_t mode, t_soeitem** out);
    int32_t deleteSoe(int32_t startTime, int32_t startMs, int32_t endTime, int32_t endMs, std::string_view source,
                      std::string_view device, int32_t classId);
    int32_t ddsWrite(bool flag, const void* bytes, size_t length, int16_t* results, int32_t capacity,
                     int32_t* count);

    // ---- RPC ----
    int32_t rpcCall(CRPCStream& stream, std::string_view name);
    void attach(CRPCStream* stream) { streams_.insert(stream); }
    void detach(CRPCStream* stream) { streams_.erase(stream); }

    // ---- State the families share ----
    plantlink::TagCache& tags() { return tags_; }
    plantlink::QualityNameCache& qualities() { return qualities_; }
    void setClock(plantlink::SecondsClock clock) { qualities_ = plantlink::QualityNameCache(std::move(clock)); }
    std::vector<t_tagitem>& queryList() { return queryList_; }
    std::array<t_tagitem, plantlink::kSearchCapacity>& searchResults() { return search_; }
    int32_t& searchCount() { return searchCount_; }
    t_value* batchArea() { return batchArea_.get(); }
    t_value& stringSlot() { return stringSlot_; }
    t_value& blobSlot() { return blobSlot_; }
    std::unordered_map<std::string, plantlink::PropertyHandler>& properties() { return properties_; }

private:
    std::vector<t_serveritem> servers_;
    bool groupMode_;
    std::unique_ptr<plantlink::CProxyConnection> connection_;
    plantlink::CByteBuffer request_;
    plantlink::CByteBuffer reply_;
    plantlink::CByteBuffer scratch_;
    plantlink::TagCache tags_;
    plantlink::QualityNameCache qualities_;
    std::vector<t_tagitem> queryList_;
    std::array<t_tagitem, plantlink::kSearchCapacity> search_{};
    int32_t searchCount_ = 0;
    std::unique_ptr<t_value[]> batchArea_;
    t_value stringSlot_{};
    t_value blobSlot_{};
    t_soeitem soeSlot_{};
    std::vector<uint8_t> soeBinary_;
    std::unordered_map<std::string, plantlink::PropertyHandler> properties_;
    std::set<CRPCStream*> streams_;
    std::function<void(size_t, size_t)> observer_;
};
