// CQvtClient: the automation client. It owns one core handle for its whole
// life (created empty, replaced by each open, closed with the object);
// every member converts its arguments, calls one core operation and
// converts the results.
#pragma once

#include <memory>

#include "plantlink/automation/interfaces/IQvtClient.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtClient final : public ObjectBase<IQvtClient, CQvtClient> {
public:
    static const ClassInfo kClass;
    CQvtClient();
    // A borrowed pointer, valid until the next successful open or the end of the object; callers
    // must not close it. It is null when the constructor could not create a handle.
    QVT_HANDLE handle() const { return handle_.get(); }

    IQVTCLIENT_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    // Makes unique_ptr release the handle through QVT_Close instead of delete. unique_ptr skips
    // the deleter for a null handle, so the out-of-memory case needs no test here.
    struct CloseHandle {
        void operator()(QVT_HANDLE h) const { QVT_Close(h); }
    };
    using Handle = std::unique_ptr<CQvtApi, CloseHandle>;

    // Takes a freshly opened handle in place of the current one; a null one
    // (bad server records) leaves everything as it was.
    int32_t replaceHandle(QVT_HANDLE opened);
    int32_t writeBatched(bool history, int32_t n, TextArray names, IQvtValues* values, int32_t* result);
    int32_t writeOne(int32_t (*write)(QVT_HANDLE, const char*, const t_value*), Text tagName, IQvtValue* value,
                     int32_t* result);
    int32_t readOne(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, t_value**), Text tagName,
                    int32_t time, int32_t readType, IQvtValue** value, int32_t* result);
    // read has the signature of QVT_GetHisValFilter. Core functions without an expression
    // parameter are wrapped in lambdas that drop it.
    int32_t readRange(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, int32_t, int32_t, const char*,
                                      t_value*, int32_t, int32_t*),
                      Text tagName, int32_t start, int32_t end, int32_t interval, int32_t type, Text expression,
                      int32_t capacity, IQvtValues** values, int32_t* result);

    // Being a unique_ptr, it also keeps the client from being copied, which would otherwise close
    // one handle twice.
    Handle handle_;
};

}  // namespace plantlink::automation
