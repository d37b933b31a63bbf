#pragma once
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "cardkit/src/sdk_client.h"

// The two registries of the library. The client registry maps handle
// numbers to open clients in creation order; the number registry keeps the
// numbers in use, sorted, so that a new client gets the smallest free one.
// Lock order: the client registry's mutex before the number registry's.
// No lock is held while a client's connection is used or closed.
namespace cardkit {

class NumberRegistry {
public:
    // Takes the smallest free number (from 1) into *number; E_SDK_HANDLE
    // when none is left.
    int32_t take(int32_t* number);
    // Gives a number back; E_SDK_HANDLE when it was not in use.
    int32_t release(int32_t number);
    int32_t count();

private:
    struct Entry {
        int32_t number;
        int32_t references;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;  // ascending numbers
    int32_t count_ = 0;
};

class ClientRegistry {
public:
    explicit ClientRegistry(NumberRegistry& numbers) : numbers_(numbers) {}

    // InitSdk: the registry exists from now on (it stays if it did).
    void open();
    // ReleaseSdk: frees every entry and its number and ends the registry.
    // Returns the clients it held so that the caller closes them unlocked.
    std::vector<ClientPtr> close();
    bool isOpen();

    // Registers a client under the smallest free number; E_SDK_HANDLE when
    // the registry does not exist or no number is free.
    int32_t add(ClientPtr client, int32_t* number);
    // The client of a number (null client record possible); E_SDK_HANDLE
    // when the registry does not exist or the number is not registered.
    int32_t find(int32_t number, ClientPtr* client);
    // Unregisters a number and frees it; returns its client, or nothing
    // when the number was not registered.
    bool remove(int32_t number, ClientPtr* client);

private:
    struct Entry {
        int32_t number;
        int32_t references;
        ClientPtr client;
    };
    NumberRegistry& numbers_;
    std::mutex mutex_;
    bool open_ = false;
    std::list<Entry> entries_;  // creation order
    int32_t count_ = 0;
};

// The process-wide registries (never destroyed, so that no exit-time
// teardown races a thread still inside the library).
NumberRegistry& numberRegistry();
ClientRegistry& clientRegistry();

}  // namespace cardkit
