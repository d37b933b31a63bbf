// One sequence-of-events record and its binary arguments.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

// Abstract access to one event record: callers fill or read it field by field, and an implementing
// class supplies the storage. Values come back through pointer parameters, leaving the int32_t
// return free of record data. The binary arguments travel as a length and bytes together, while
// the other fields have a getter and setter each.
class IQvtSOE : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtSOE;
    static constexpr const char* kName = "IQvtSOE";
    static const InterfaceInfo* info();

    virtual int32_t get_Timestamp(int32_t* value) = 0;
    virtual int32_t put_Timestamp(int32_t value) = 0;
    virtual int32_t get_Millisecond(int32_t* value) = 0;
    virtual int32_t put_Millisecond(int32_t value) = 0;
    // Because the setters cut long text, a getter can return less than was put: a 70-byte source
    // comes back as 63 bytes.
    virtual int32_t get_Source(std::string* value) = 0;
    virtual int32_t put_Source(Text value) = 0;  // cut to 63 bytes
    virtual int32_t get_Device(std::string* value) = 0;
    virtual int32_t put_Device(Text value) = 0;  // cut to 63 bytes
    virtual int32_t get_Description(std::string* value) = 0;
    virtual int32_t put_Description(Text value) = 0;  // cut to 255 bytes
    virtual int32_t get_TextArgs(std::string* value) = 0;
    virtual int32_t put_TextArgs(Text value) = 0;  // cut to 255 bytes
    virtual int32_t get_ClassID(int32_t* value) = 0;
    virtual int32_t put_ClassID(int32_t value) = 0;
    virtual int32_t get_Length(int32_t* value) = 0;
    // Length has no setter of its own; a caller states it here, along with the bytes.
    virtual int32_t SetBinArgs(int32_t length, Bytes bytes) = 0;
    virtual int32_t GetBinArgs(int32_t* length, TaskBuffer* bytes) = 0;
    virtual int32_t Clear() = 0;
protected:
    ~IQvtSOE() = default;
};

}  // namespace plantlink::automation
