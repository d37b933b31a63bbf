/*
 * Reads the accounts file into a map and judges logins against it. Passwords are kept only as
 * digests: load takes them over from "md5:" words or computes them from the clear text, and check
 * puts the digest it is given in upper case before comparing. Until load has run, check accepts
 * every login.
 */
#include "tools/tagsim/src/users.h"

#include <cctype>

#include "plantlink/core/password_digest.h"
#include "qvtapi.h"

namespace tagsim {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isHexDigest(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::vector<std::string> Users::load(std::string_view text) {
    std::vector<std::string> problems;
    // Set before any line is read, so even an empty file turns checking on, and then every user is
    // refused.
    checking_ = true;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        std::vector<std::string_view> w;
        while (!line.empty()) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
            if (line.empty()) break;
            size_t end = 0;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            w.push_back(line.substr(0, end));
            line.remove_prefix(end);
        }
        if (w.empty() || w[0].front() == '#') continue;
        // An account without a password has the empty password.
        Account account;
        std::string_view secret = w.size() > 1 ? w[1] : std::string_view{};
        // In "NAME disabled" the word is the lock and not a password. With three words, as in
        // "NAME disabled disabled", the second one is the password.
        if (secret == "disabled" && w.size() == 2) secret = {};
        if (secret.substr(0, 4) == "md5:") {
            if (!isHexDigest(secret.substr(4))) {
                problems.push_back("line " + std::to_string(lineNo) + ": md5: needs 32 hexadecimal digits");
                continue;
            }
            account.digest = upper(secret.substr(4));
        } else {
            account.digest = plantlink::passwordDigest(secret);
        }
        account.disabled = w.back() == "disabled" && w.size() >= 2;
        if (w[0].size() > 15) {
            problems.push_back("line " + std::to_string(lineNo) + ": user names have at most 15 bytes");
            continue;
        }
        // A later line for the same name replaces the earlier one.
        accounts_[std::string(w[0])] = account;
    }
    return problems;
}

int Users::check(std::string_view user, std::string_view digest) const {
    if (!checking_) return S_DBERR_OK;
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return E_DS_NOOPERATOR;
    // The lock is tested before the password, so a locked account gives the same code whatever
    // password was sent.
    if (it->second.disabled) return E_DS_USERLOCK;
    if (upper(digest) != it->second.digest) return E_DS_PASSERR;
    return S_DBERR_OK;
}

}  // namespace tagsim
