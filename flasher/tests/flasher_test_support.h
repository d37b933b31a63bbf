/*
 * Gives tests a link closed at scope end, a callback table that stores what it receives, and
 * repeatable image bytes; a Recorder must outlive every call using its callbacks.
 */
#pragma once
// Helpers of the flasher's tests: a link that closes itself, the callbacks
// recorded, images with a pattern.
#include <cstdint>
#include <string>
#include <vector>

#include "flasher.h"
#include "platform/code_page.h"

namespace flasher::testing {

// Every callback in order; messages converted from GBK to UTF-8.
struct Recorder {
    std::vector<int32_t> progress;
    std::vector<std::string> messages;
    KX_CALLBACKS callbacks{};

    Recorder() {
        callbacks.context = this;
        callbacks.onProgress = [](void* context, int32_t percent) {
            static_cast<Recorder*>(context)->progress.push_back(percent);
        };
        callbacks.onMessage = [](void* context, const char* text) {
            static_cast<Recorder*>(context)->messages.push_back(
                platform::gbkToUtf8(text).value_or("<not GBK: " + std::string(text) + ">"));
        };
    }
    // callbacks.context holds this object's address, so a copy would still record into the
    // original.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
};

class Link {
public:
    // Member initializers run before this body, so link_ is null going in; the destructor passes
    // on whatever the open left there.
    Link(const std::string& address, uint16_t port) { result_ = KX_TcpOpen(address.c_str(), port, &link_); }
    ~Link() { KX_Close(link_); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    int32_t openResult() const { return result_; }
    KX_LINK* get() const { return link_; }

private:
    KX_LINK* link_ = nullptr;
    int32_t result_ = -1;
};

inline std::string patternImage(size_t size, unsigned seed = 0) {
    std::string bytes(size, '\0');
    uint32_t state = 0x12345678u + seed;
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits; equal seeds give equal bytes, and a shorter image
        // is a prefix of a longer one.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace flasher::testing
