// The client's life, connection, server information and tags.
#include "plantlink/automation/classes/qvt_client.h"

#include <cstring>
#include <vector>

#include "plantlink/api/api_handle.h"
#include "plantlink/automation/classes/batches.h"
#include "plantlink/automation/classes/core_text.h"
#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/qvt_connect_arg.h"
#include "plantlink/automation/classes/qvt_server_info.h"
#include "plantlink/automation/classes/qvt_tag_item.h"
#include "plantlink/automation/classes/qvt_tag_items.h"
#include "plantlink/automation/classes/qvt_version.h"
#include "platform/secret_memory.h"

namespace plantlink::automation {

// Turns automation calls into core calls on the one handle the object keeps. Open, Open2 and
// GroupOpen end in replaceHandle, which swaps in a new handle; Connect and the tag calls then work
// on whatever handle is current, so an open and a connect come first. The returned status covers
// arguments and memory, and in the tag attribute calls a failed core result too, while the core's
// own code goes to *result. Tag lists are held in a Ref and detached to the caller after the core
// has filled them, so an early return frees them.
const ClassInfo CQvtClient::kClass{"QvtClient",        CLSID_QvtClient,      "PLANTLINK.QvtClient.1",
                                   "PLANTLINK.QvtClient", Threading::Apartment, true,
                                   &IQvtClient::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

// An empty handle: no server list, so operations report 193 until an open
// and a connect. Without memory for it the object is still usable and every
// operation reports 192.
CQvtClient::CQvtClient() : handle_(CQvtApi::create({}, false).release()) {}

// reset stores the new handle before it closes the old one through CloseHandle, so handle_ does
// not point at a closed handle in between. A pointer taken earlier from handle() is dangling after
// a successful swap.
int32_t CQvtClient::replaceHandle(QVT_HANDLE opened) {
    if (opened == nullptr) return E_INVALIDARG;
    handle_.reset(opened);
    return S_OK;
}

int32_t CQvtClient::get_Version(IQvtVersion** value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = nullptr;
    return handOutCopy<CQvtVersion>(QVT_GetVersion(), value);
}

// A core code of 0 means connected. Any other code reads as false, and the call itself still
// returns S_OK.
int32_t CQvtClient::IsConnect(bool* connected) {
    if (connected == nullptr) return E_INVALIDARG;
    *connected = QVT_IsConnect(handle()) == 0;
    return S_OK;
}

int32_t CQvtClient::Open(int32_t n, TextArray ips, std::span<const int32_t> ports, TextArray users,
                         TextArray passwords) {
    // n is checked for sign before the cast to size_t, where a negative value would turn into a
    // huge count.
    if (n <= 0 || ips.data() == nullptr || ports.data() == nullptr || users.data() == nullptr ||
        passwords.data() == nullptr)
        return E_INVALIDARG;
    const auto count = static_cast<size_t>(n);
    // No entry is read beyond what the arrays hold.
    if (ips.size() < count || ports.size() < count || users.size() < count || passwords.size() < count)
        return E_INVALIDARG;
    Ref<CQvtConnectArg> list = CQvtConnectArg::create();
    if (!list) return E_OUTOFMEMORY;
    // Entries beyond the tenth (and unusable ones) are refused by Add and dropped.
    for (size_t i = 0; i < count; ++i) list->Add(ips[i], ports[i], users[i], passwords[i]);
    // With n = 12 and usable entries, ten records reach Open2. With no usable entry the list is
    // empty and Open2 answers E_INVALIDARG, leaving the current handle in place.
    return Open2(list.get());
}

int32_t CQvtClient::GroupOpen(Text ip, int32_t port, Text user, Text password, bool useGroup) {
    if (ip == nullptr || user == nullptr || password == nullptr) return E_INVALIDARG;
    auto ipText = toCore(ip), userText = toCore(user), passwordText = toCore(password);
    if (!ipText || !userText || !passwordText) {
        if (passwordText) platform::wipe(passwordText->data(), passwordText->size());
        return E_INVALIDARG;
    }
    auto cut = [](std::string& s) -> const char* {
        if (s.size() > 15) s.resize(15);
        return s.c_str();
    };
    // Cut in place: no other copy of the password is made, and this one is
    // wiped once the handle holds its digest.
    const int32_t status = replaceHandle(
        QVT_Open2(cut(*ipText), port, cut(*userText), cut(*passwordText), useGroup ? 1 : 0));
    platform::wipe(passwordText->data(), passwordText->capacity());
    return status;
}

int32_t CQvtClient::Open2(IQvtConnectArg* args) {
    if (args == nullptr) return E_INVALIDARG;
    // Only a list made by this library is trusted for its records.
    if (&args->classInfo() != &CQvtConnectArg::kClass) return E_INVALIDARG;
    // The downcast is valid because the class check above compared ClassInfo addresses; another
    // implementation of the interface could have a different layout.
    const auto records = static_cast<CQvtConnectArg*>(args)->records();
    if (records.empty()) return E_INVALIDARG;
    return replaceHandle(QVT_Open(records.data(), static_cast<int32_t>(records.size())));
}

int32_t CQvtClient::Connect(bool* connected) {
    if (connected == nullptr) return E_INVALIDARG;
    *connected = QVT_Connect(handle()) == 0;
    return S_OK;
}

int32_t CQvtClient::DisConnect() {
    QVT_DisConnect(handle());
    return S_OK;
}

// A core failure gives S_OK with a null *info, so callers must test *result before they use the
// object. The tag attribute calls differ and return E_FAIL then.
int32_t CQvtClient::GetServerInfo(IQvtServerInfo** info, int32_t* result) {
    if (info == nullptr || result == nullptr) return E_INVALIDARG;
    *info = nullptr;
    *result = 1;
    t_serverinfo record{};
    *result = QVT_GetServerInfo(handle(), &record);
    if (*result != 0) return S_OK;
    return handOutCopy<CQvtServerInfo>(record, info);
}

int32_t CQvtClient::GetTagAttribute(Text tagName, IQvtTagItem** item, int32_t* result) {
    if (item == nullptr || result == nullptr) return E_INVALIDARG;
    *item = nullptr;
    const auto name = toCore(tagName);
    if (!name) return E_INVALIDARG;
    t_tagitem record{};
    toField(record.name, sizeof record.name, *name, kNameFieldText);
    // One CMD_GET_TAG_ATTR for this tag; the caches stay as they are. The
    // server reports an unknown tag in the record, with a code of its own:
    // whatever it is, the tag is not there.
    *result = QVT_GetTagAttr(handle(), &record, 1);
    if (*result == 0 && record.error != 0) *result = E_QVTE_NOTAG;
    if (*result != 0) return E_FAIL;
    return handOutCopy<CQvtTagItem>(record, item);
}

// Calls the handle's tag object directly instead of a QVT_ function, so it needs its own test for
// a null handle. Errors of single tags stay in their records; a failure of the whole request drops
// the list.
int32_t CQvtClient::GetTagAttributes(int32_t n, TextArray names, IQvtTagItems** items, int32_t* result) {
    if (items == nullptr || result == nullptr) return E_INVALIDARG;
    *items = nullptr;
    if (n <= 0 || names.data() == nullptr || names.size() < static_cast<size_t>(n)) return E_INVALIDARG;
    Ref<CQvtTagItems> list = CQvtTagItems::create();
    if (!list) return E_OUTOFMEMORY;
    try {
        list->items().resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        const auto name = toCore(names[i]);
        if (!name) return E_INVALIDARG;
        t_tagitem& record = list->items()[i];
        toField(record.name, sizeof record.name, *name, kNameFieldText);
        // Starting with an error set means that a record the core leaves untouched does not look
        // like a tag that was found.
        record.error = E_QVTE_NOTAG;
    }
    // All names in one request, without batching.
    *result = handle_ ? handle_->tags().getTagAttr(list->items().data(), list->items().size()) : E_APIE_HANDLE;
    if (*result != 0) return E_FAIL;
    *items = list.detach();
    return S_OK;
}

namespace {

struct QuerySink {
    CQvtTagItems* list;
    bool outOfMemory = false;
};

// Receives a portion of records during QueryTag and appends it to the list. It returns nothing and
// so cannot report a failed append to the core; the flag carries that back to QueryTag.
void collect(t_tagitem* records, int32_t count, void* user) {
    auto* sink = static_cast<QuerySink*>(user);
    if (count > 0 && !sink->list->append({records, static_cast<size_t>(count)})) sink->outOfMemory = true;
}

}  // namespace

int32_t CQvtClient::QueryTag(Text namePattern, Text descPattern, int32_t dataType, int32_t tagType,
                             IQvtTagItems** items, int32_t* result) {
    if (items == nullptr || result == nullptr) return E_INVALIDARG;
    *items = nullptr;
    const auto name = toCore(namePattern), desc = toCore(descPattern);
    if (!name || !desc) return E_INVALIDARG;
    Ref<CQvtTagItems> list = CQvtTagItems::create();
    if (!list) return E_OUTOFMEMORY;
    QuerySink sink{list.get()};
    *result = QVT_QueryTag2(handle(), name->c_str(), desc->c_str(), dataType, tagType, &collect, &sink);
    // Tested before *result, because the query can succeed while records were lost here, and a
    // partial list must not be handed out.
    if (sink.outOfMemory) return E_OUTOFMEMORY;
    if (*result != 0) return S_OK;
    *items = list.detach();
    return S_OK;
}

int32_t CQvtClient::GetQvtConnectArgIntf(IQvtConnectArg** args) {
    if (args == nullptr) return E_INVALIDARG;
    *args = CQvtConnectArg::createRaw();
    return *args ? S_OK : E_OUTOFMEMORY;
}

}  // namespace plantlink::automation
