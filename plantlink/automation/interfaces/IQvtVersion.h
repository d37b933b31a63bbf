// A packed version number: major, minor, build and revision bytes.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

class IQvtVersion : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtVersion;
    static constexpr const char* kName = "IQvtVersion";
    static const InterfaceInfo* info();

    virtual int32_t get_VersionString(std::string* value) = 0;  // "V%d.%d.%d.%d"
    virtual int32_t get_Version4(int32_t* value) = 0;  // major
    virtual int32_t get_Version3(int32_t* value) = 0;  // minor
    virtual int32_t get_Version2(int32_t* value) = 0;  // build
    virtual int32_t get_Version1(int32_t* value) = 0;  // revision
    virtual int32_t get_Version(int32_t* value) = 0;   // the whole number
protected:
    ~IQvtVersion() = default;
};

}  // namespace plantlink::automation
