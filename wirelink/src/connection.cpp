#include "wirelink/src/connection.h"

#include <chrono>
#include <span>
#include <string>
#include <thread>

#include "platform/code_page.h"
#include "platform/result_codes.h"

namespace wirelink {

namespace {

using platform::kInvalidParameter;

// A length or size with a null pointer behind it, or a negative one.
bool validBlock(const void* data, int32_t length) { return length >= 0 && (data != nullptr || length == 0); }

std::span<const uint8_t> bytes(const void* data, int32_t length) {
    return {static_cast<const uint8_t*>(data), static_cast<size_t>(length)};
}

std::span<uint8_t> bytes(void* data, int32_t length) {
    return {static_cast<uint8_t*>(data), static_cast<size_t>(length)};
}

}  // namespace

int32_t Connection::connect(const char* address) {
    const TrafficLog& log = transport_->log();
    if (address == nullptr) return log.failure(FailStep::ConnectNullAddress, kInvalidParameter);
    // Connecting again replaces the old socket and mutex; a failed connect
    // leaves neither behind.
    disconnect();
    if (const int32_t error = transport_->open(address); error != 0) return error;
    if (transport_->framed())
        std::this_thread::sleep_for(std::chrono::milliseconds(transport_->timing().framedConnectPauseMs));
    // Every connection to this address, in any process, shares the mutex.
    int error = 0;
    mutex_ = platform::NamedMutex::open(address, &error);
    if (!mutex_) return log.failure(FailStep::ConnectMutex, error != 0 ? error : kInvalidParameter);
    return 0;
}

int32_t Connection::connectW(const char16_t* address) {
    if (address == nullptr) return connect(nullptr);
    const auto narrow = platform::utf16ToGbk(std::u16string_view(address));
    // An address that has no form in the code page counts as none.
    return connect(narrow ? narrow->c_str() : nullptr);
}

void Connection::disconnect() {
    transport_->close();
    // Dropping the mutex gives back whatever this connection held of it, so
    // a disconnect (or a destroy, or a connect again) never leaves the
    // address locked for the other processes.
    mutex_.reset();
}

int32_t Connection::send(const void* data, int32_t length) {
    if (!validBlock(data, length)) return transport_->log().failure(FailStep::InvalidArgument, kInvalidParameter);
    return transport_->send(bytes(data, length));
}

int32_t Connection::receive(void* buffer, int32_t size, int32_t* received) {
    if (!validBlock(buffer, size) || received == nullptr)
        return transport_->log().failure(FailStep::InvalidArgument, kInvalidParameter);
    return transport_->receive(bytes(buffer, size), received);
}

int32_t Connection::request(const void* data, int32_t length, void* reply, int32_t replySize, int32_t* received) {
    if (!validBlock(data, length) || !validBlock(reply, replySize) || received == nullptr)
        return transport_->log().failure(FailStep::InvalidArgument, kInvalidParameter);
    return transport_->request(bytes(data, length), bytes(reply, replySize), received);
}

int32_t Connection::lock(uint32_t milliseconds) {
    if (!mutex_) return 0;
    return mutex_->lock(milliseconds == 0xFFFFFFFFu ? platform::kWaitForever : static_cast<int64_t>(milliseconds));
}

int32_t Connection::unlock() {
    if (!mutex_) return 0;
    return mutex_->unlock();
}

}  // namespace wirelink
