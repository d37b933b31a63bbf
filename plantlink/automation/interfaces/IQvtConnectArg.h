// A list of up to ten tagserver records to open a client with.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

class IQvtConnectArg : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtConnectArg;
    static constexpr const char* kName = "IQvtConnectArg";
    static const InterfaceInfo* info();

    virtual int32_t get_Count(int32_t* value) = 0;
    virtual int32_t Add(Text ip, int32_t port, Text user, Text password) = 0;
    virtual int32_t Clear() = 0;
    virtual int32_t GetAt(int32_t index, std::string* ip, int32_t* port, std::string* user, std::string* password) = 0;
protected:
    ~IQvtConnectArg() = default;
};

}  // namespace plantlink::automation
