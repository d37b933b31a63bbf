#include "plantlink/core/server_login.h"

#include <cstring>

#include "plantlink/core/wire.h"
#include "platform/secret_memory.h"

namespace plantlink {

ServerLogin::ServerLogin(const t_serveritem& server) {
    std::memcpy(record_.ip, server.ip, sizeof record_.ip);
    std::memcpy(record_.user, server.user, sizeof record_.user);
    record_.ip[15] = 0;
    record_.user[15] = 0;
    record_.port = server.port;
    // Only the first 15 bytes of the field count, as with every stored record.
    usable_ = digestPassword(fieldText(server.password).substr(0, 15), digest_);
}

void ServerLogin::forget() {
    platform::wipe(digest_.data(), digest_.size());
    usable_ = false;
}

ServerLogin::~ServerLogin() { forget(); }

}  // namespace plantlink
