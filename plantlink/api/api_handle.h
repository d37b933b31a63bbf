// CQvtApi: the object behind a handle of the C interface. It joins the
// concerns of a handle, each in its own part: the link to the server, the
// tags and their caches, values, history, and events with the RPC call. It
// also owns the batch area of the parallel-array family and the property
// table, and answers the handle and server requests itself. One thread at a
// time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "plantlink/api/event_operations.h"
#include "plantlink/api/history_operations.h"
#include "plantlink/api/request_limits.h"
#include "plantlink/api/server_link.h"
#include "plantlink/api/tag_operations.h"
#include "plantlink/api/value_operations.h"
#include "qvtapi.h"

class CRPCStream;
class CQvtApi;

namespace plantlink {
using PropertyHandler = std::function<int32_t(CQvtApi&, void* buffer, int32_t size)>;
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

    // ---- The parts ----
    plantlink::ServerLink& link() { return link_; }
    plantlink::TagOperations& tags() { return tags_; }
    plantlink::ValueOperations& values() { return values_; }
    plantlink::HistoryOperations& history() { return history_; }
    plantlink::EventOperations& events() { return events_; }

    // ---- Link ----
    int32_t connect();  // 0, or 196 when no server could be connected; the caches start empty
    void disconnect() { link_.disconnect(); }
    bool connected() const { return link_.connected(); }
    int32_t serverVersion() const { return link_.serverVersion(); }

    // ---- Handle and server ----
    int32_t isConnect();  // 0 or 193
    int32_t sendIdle(int32_t* value);
    int32_t connectionInfo(t_serveritem* server, int32_t* value);
    int32_t serverInfo(t_serverinfo* info);
    int32_t getGroups(t_serveritem* servers, int32_t* count);
    int32_t setGroups(const t_serveritem* servers, int32_t count);
    int32_t property(std::string_view name, bool set, void* buffer, int32_t size);

    // ---- RPC streams made on this handle (detached when it goes) ----
    void attach(CRPCStream* stream) { streams_.insert(stream); }
    void detach(CRPCStream* stream) { streams_.erase(stream); }

    // The parallel-array family's work area of kScratchValues records.
    std::span<t_value> batchArea() { return {batchArea_.get(), plantlink::kScratchValues}; }

private:
    plantlink::ServerLink link_;
    plantlink::TagOperations tags_{link_};
    plantlink::ValueOperations values_{link_, tags_};
    plantlink::HistoryOperations history_{link_, tags_};
    plantlink::EventOperations events_{link_};
    std::unique_ptr<t_value[]> batchArea_;
    std::unordered_map<std::string, plantlink::PropertyHandler> properties_;
    std::set<CRPCStream*> streams_;
};
