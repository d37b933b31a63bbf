#include "plantlink/automation/classes/qvt_version.h"

#include "plantlink/automation/classes/member_results.h"

namespace plantlink::automation {

const ClassInfo CQvtVersion::kClass{"QvtVersion",        CLSID_QvtVersion,   "PLANTLINK.QvtVersion.1",
                                    "PLANTLINK.QvtVersion", Threading::Both, false,
                                    &IQvtVersion::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

int32_t CQvtVersion::get_VersionString(std::string* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = "V" + std::to_string(byte(24)) + "." + std::to_string(byte(16)) + "." + std::to_string(byte(8)) + "." +
             std::to_string(byte(0));
    return S_OK;
}
// The numbering runs downwards: Version4 is the major part and Version1 the revision.
int32_t CQvtVersion::get_Version4(int32_t* value) { return put(value, byte(24)); }
int32_t CQvtVersion::get_Version3(int32_t* value) { return put(value, byte(16)); }
int32_t CQvtVersion::get_Version2(int32_t* value) { return put(value, byte(8)); }
int32_t CQvtVersion::get_Version1(int32_t* value) { return put(value, byte(0)); }
int32_t CQvtVersion::get_Version(int32_t* value) { return put(value, packed_); }

}  // namespace plantlink::automation
