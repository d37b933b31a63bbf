/*
 * Keeps two linked lists, each searched from the front under its own mutex: one hands out numbers,
 * the other ties a number to a shared client record. Registering takes a number and then links the
 * finished entry; removing and closing give numbers back while the client list is still locked.
 * Lookups copy the shared pointer out, so a record outlives its removal for as long as a caller
 * still uses it. Until open() has run, and again after close(), adding, finding and removing are
 * refused.
 */
#include "cardkit/src/registries.h"

#include <climits>

#include "cardkit.h"

namespace cardkit {

// Walks the sorted list in step with a counter from 1; the first mismatch is the gap. With 1, 2
// and 4 in use it stops at 4 with candidate 3, and inserting there keeps the order.
int32_t NumberRegistry::take(int32_t* number) {
    std::lock_guard lock(mutex_);
    // 64 bits wide, so that counting past INT32_MAX is detected below instead of overflowing.
    int64_t candidate = 1;
    auto position = entries_.begin();
    while (position != entries_.end() && position->number == candidate) {
        ++position;
        ++candidate;
    }
    if (candidate > INT32_MAX) return E_SDK_HANDLE;  // handle numbers are positive int32
    // Allocate before changing anything: a failure leaves the list as it was.
    entries_.insert(position, Entry{static_cast<int32_t>(candidate), 1});
    ++count_;
    *number = static_cast<int32_t>(candidate);
    return 0;
}

int32_t NumberRegistry::release(int32_t number) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->number != number) continue;
        // take() starts each entry with one reference, so one release frees the number.
        if (--it->references <= 0) {
            entries_.erase(it);
            --count_;
        }
        return 0;
    }
    return E_SDK_HANDLE;
}

int32_t NumberRegistry::count() {
    std::lock_guard lock(mutex_);
    return count_;
}

void ClientRegistry::open() {
    std::lock_guard lock(mutex_);
    open_ = true;
}

bool ClientRegistry::isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
}

std::vector<ClientPtr> ClientRegistry::close() {
    std::vector<ClientPtr> clients;
    std::lock_guard lock(mutex_);
    // A repeated close ends here with an empty list.
    if (!open_) return clients;
    // The only allocation comes before any change: if it throws, every client is still registered,
    // and the moves below cannot fail.
    clients.reserve(entries_.size());
    for (Entry& entry : entries_) {
        numbers_.release(entry.number);
        if (entry.client) clients.push_back(std::move(entry.client));
    }
    entries_.clear();
    count_ = 0;
    open_ = false;
    return clients;
}

int32_t ClientRegistry::add(ClientPtr client, int32_t* number) {
    std::lock_guard lock(mutex_);
    if (!open_) return E_SDK_HANDLE;
    // The entry is allocated first so that taking a number cannot be
    // followed by a failure that would have to give it back.
    std::list<Entry> entry;
    entry.push_back(Entry{0, 1, std::move(client)});
    const int32_t result = numbers_.take(&entry.front().number);
    if (result != 0) return result;
    *number = entry.front().number;
    // Relinks the existing node without allocating, so nothing can fail once the number is taken.
    entries_.splice(entries_.end(), entry);
    ++count_;
    return 0;
}

int32_t ClientRegistry::find(int32_t number, ClientPtr* client) {
    if (client == nullptr) return E_SDK_HANDLE;
    // Cleared first, so a failed lookup leaves no stale client behind, and before locking, because
    // dropping a last reference closes a connection.
    client->reset();
    std::lock_guard lock(mutex_);
    if (!open_) return E_SDK_HANDLE;
    for (const Entry& entry : entries_) {
        if (entry.number == number) {
            *client = entry.client;
            return 0;
        }
    }
    return E_SDK_HANDLE;
}

bool ClientRegistry::remove(int32_t number, ClientPtr* client) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->number != number) continue;
        // The client is handed over only with the last reference; add() sets one, so a single
        // removal is enough.
        if (--it->references <= 0) {
            *client = std::move(it->client);
            numbers_.release(it->number);
            entries_.erase(it);
            --count_;
        }
        return true;
    }
    return false;
}

NumberRegistry& numberRegistry() {
    static NumberRegistry* registry = new NumberRegistry;
    return *registry;
}

ClientRegistry& clientRegistry() {
    static ClientRegistry* registry = new ClientRegistry(numberRegistry());
    return *registry;
}

}  // namespace cardkit
