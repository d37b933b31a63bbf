// A server to log in to, as a handle keeps it: the record with its texts
// terminated and its password replaced by the login digest, the only form
// in which the login sends it, so that no copy of the password outlives
// the call that handed it in. The digest is wiped when the object goes.
#pragma once

#include "plantlink/core/password_digest.h"
#include "qvtapi.h"

namespace plantlink {

class ServerLogin {
public:
    // The password field of `server` is read once, for the digest.
    ServerLogin(const t_serveritem& server);  // NOLINT: a record converts
    ServerLogin(const ServerLogin&) = default;
    ServerLogin& operator=(const ServerLogin&) = default;
    ~ServerLogin();

    // The record with an empty password field.
    const t_serveritem& record() const { return record_; }
    const PasswordDigest& digest() const { return digest_; }
    // False when the digest could not be computed or was forgotten (a login
    // then fails).
    bool usable() const { return usable_; }
    // Wipes the digest once it is needed no more.
    void forget();

private:
    t_serveritem record_{};
    PasswordDigest digest_{};
    bool usable_ = false;
};

}  // namespace plantlink
