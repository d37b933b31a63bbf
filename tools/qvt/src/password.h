// Where the password comes from: a file, the environment or a prompt. It is
// held in one fixed buffer locked in RAM (where the limits allow), never in a
// std::string or a stream's buffer, and wiped when it goes.
#pragma once

#include <cstddef>
#include <string>

#include "tools/qvt/src/options.h"

namespace qvt {

class Secret {
public:
    static constexpr size_t kCapacity = 256;
    Secret();
    ~Secret();
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    const char* c_str() const { return bytes_; }
    size_t size() const { return size_; }
    // Appends one byte; false when the buffer is full.
    bool append(char c);
    void clear();

private:
    char bytes_[kCapacity] = {};
    size_t size_ = 0;
};

// False with a message when a named source cannot be read.
bool readPassword(const CommandLine& line, Secret& password, std::string& error);

}  // namespace qvt
