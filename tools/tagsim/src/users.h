// Accounts the simulator accepts. The users file holds one account a line:
//   NAME PASSWORD            the password in clear
//   NAME md5:DIGEST          the password's MD5 digest (32 hex digits)
//   ... disabled             a third word "disabled" locks the account
// Blank lines and lines starting with '#' are ignored. Without a users file
// every login is accepted.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagsim {

class Users {
public:
    // Parses the file text; problems are returned as "line N: ..." texts.
    std::vector<std::string> load(std::string_view text);
    bool checking() const { return checking_; }
    // 0 when the login is accepted, else 36 (no such account), 42 (wrong
    // password) or 43 (account disabled).
    int check(std::string_view user, std::string_view digest) const;

private:
    struct Account {
        std::string digest;  // upper-case hex
        bool disabled = false;
    };
    std::map<std::string, Account, std::less<>> accounts_;
    bool checking_ = false;
};

}  // namespace tagsim
