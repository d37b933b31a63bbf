/*
 * Keeps a short list of server logins in fixed-size records: Add converts the texts and appends a
 * record, GetAt reads one back by index, and Clear empties the list. count_ alone marks which
 * records are in use. The records hold passwords, so Clear and the destructor overwrite the whole
 * array, not just the part in use.
 */
#include "plantlink/automation/classes/qvt_connect_arg.h"

#include <cstring>

#include "plantlink/automation/classes/core_text.h"
#include "platform/secret_memory.h"

namespace plantlink::automation {

const ClassInfo CQvtConnectArg::kClass{"QvtConnectArg",        CLSID_QvtConnectArg, "Plantlink.QvtConnectArg.1",
                                       "Plantlink.QvtConnectArg", Threading::Both,   false,
                                       &IQvtConnectArg::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

int32_t CQvtConnectArg::get_Count(int32_t* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = count_;
    return S_OK;
}

// Checks and conversions all come before the first write to a record, so a refused call leaves the
// list as it was: a null or unconvertible text gives E_INVALIDARG, an eleventh record E_FAIL.
int32_t CQvtConnectArg::Add(Text ip, int32_t port, Text user, Text password) {
    if (ip == nullptr || user == nullptr || password == nullptr) return E_INVALIDARG;
    if (count_ >= kCapacity) return E_FAIL;
    const auto ipText = toCore(ip), userText = toCore(user);
    auto passwordText = toCore(password);
    if (!ipText || !userText || !passwordText) return E_INVALIDARG;
    t_serveritem& r = records_[static_cast<size_t>(count_)];
    r = {};
    toField(r.ip, sizeof r.ip, *ipText, 15);
    toField(r.user, sizeof r.user, *userText, 15);
    toField(r.password, sizeof r.password, *passwordText, 15);
    platform::wipe(passwordText->data(), passwordText->size());
    // Only the low 16 bits are kept: 65616 is stored as 80.
    r.port = static_cast<uint16_t>(port & 0xFFFF);
    // Counted last, once the record is complete.
    ++count_;
    return S_OK;
}

int32_t CQvtConnectArg::Clear() {
    // explicit_bzero: the records held passwords.
    explicit_bzero(records_.data(), sizeof records_);
    count_ = 0;
    return S_OK;
}

int32_t CQvtConnectArg::GetAt(int32_t index, std::string* ip, int32_t* port, std::string* user,
                              std::string* password) {
    // Both checks precede the first output, so a refused call writes nothing; with three records,
    // index 3 is refused.
    if (index < 0 || index >= count_) return E_INVALIDARG;
    if (ip == nullptr || port == nullptr || user == nullptr || password == nullptr) return E_INVALIDARG;
    const t_serveritem& r = records_[static_cast<size_t>(index)];
    *ip = fromField(r.ip);
    *port = r.port;
    *user = fromField(r.user);
    *password = fromField(r.password);
    return S_OK;
}

}  // namespace plantlink::automation

namespace plantlink::automation {

// The records held passwords: they leave no trace in freed memory.
CQvtConnectArg::~CQvtConnectArg() { explicit_bzero(records_.data(), sizeof records_); }

}  // namespace plantlink::automation
