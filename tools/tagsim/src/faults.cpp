/*
 * Turns rule text into FaultRule values and hands out those that apply to a reply, using up
 * limited rules on the way. Rules arrive through setRules, either directly or from
 * pollControlFile, which parses the control file and replaces the whole list at once. One mutex
 * guards the list and the remembered file stamp. The control path is outside it, so it has to be
 * set before several threads poll.
 */
#include "tools/tagsim/src/faults.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tagsim {

namespace {

// Commas, colons and carriage returns separate words as blanks do, so "close:72:3" and "close 72
// 3" read alike and CRLF files work. Runs of separators yield no empty word, which lets callers
// look at w[0][0] once the list is known not to be empty.
std::vector<std::string> splitWords(std::string_view s) {
    std::vector<std::string> out;
    std::string current;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '\r') {
            if (!current.empty()) out.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// Accepts whole decimal numbers from 0 to 1000000000, and "*" as 0. Longer digit strings make
// strtol return its limit, which the range test rejects. The empty string needs its own test
// because strtol stops on its terminator.
std::optional<int> number(const std::string& s) {
    if (s == "*") return 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != 0 || v < 0 || v > 1000000000) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

// parseFaultRule compares against these words, so changing one changes the rule language too.
std::string_view faultName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Garbage: return "garbage";
    case FaultKind::Split: return "split";
    case FaultKind::BadCrc: return "badcrc";
    case FaultKind::Close: return "close";
    case FaultKind::Silence: return "silence";
    case FaultKind::WrongCommand: return "wrongcmd";
    case FaultKind::Extra: return "extra";
    case FaultKind::Trim: return "trim";
    case FaultKind::Trickle: return "trickle";
    }
    return "?";
}

// Reads up to three words. "trim100 72 2" gives kind Trim, size 100, command 72 and remaining 2;
// absent words leave 0, meaning no command named and no limit.
std::optional<FaultRule> parseFaultRule(std::string_view text) {
    const auto w = splitWords(text);
    if (w.empty() || w.size() > 3) return std::nullopt;
    FaultRule rule{};
    bool known = false;
    for (FaultKind k : {FaultKind::Garbage, FaultKind::Split, FaultKind::BadCrc, FaultKind::Close, FaultKind::Silence,
                        FaultKind::WrongCommand}) {
        if (w[0] == faultName(k)) {
            rule.kind = k;
            known = true;
        }
    }
    if (!known && w[0] == "extra") {
        rule.kind = FaultKind::Extra;
        known = true;
    }
    for (const FaultKind k : {FaultKind::Trim, FaultKind::Trickle}) {
        const std::string_view name = faultName(k);
        // These kinds need their number attached: "trim" alone, or "trim 100", matches nothing
        // here and is refused below.
        if (known || w[0].rfind(name, 0) != 0 || w[0].size() <= name.size()) continue;
        auto size = number(w[0].substr(name.size()));
        if (!size) return std::nullopt;
        rule.kind = k;
        rule.size = *size;
        known = true;
    }
    if (!known) return std::nullopt;
    if (w.size() > 1) {
        auto c = number(w[1]);
        // Command codes are one byte in requests, so a larger number could never match.
        if (!c || *c > 255) return std::nullopt;
        rule.command = *c;
    }
    if (w.size() > 2) {
        auto n = number(w[2]);
        if (!n) return std::nullopt;
        rule.remaining = *n;
    }
    return rule;
}

void Faults::setRules(std::vector<FaultRule> rules) {
    std::lock_guard lock(mutex_);
    rules_ = std::move(rules);
}

// Uses up counts just as takeRules does, so only one of the two may be called for a reply.
std::vector<FaultKind> Faults::take(int command) {
    std::vector<FaultKind> out;
    for (const FaultRule& rule : takeRules(command)) out.push_back(rule.kind);
    return out;
}

std::vector<FaultRule> Faults::takeRules(int command) {
    std::lock_guard lock(mutex_);
    std::vector<FaultRule> out;
    for (auto it = rules_.begin(); it != rules_.end();) {
        // Command 64 is the login; a rule without a command passes it by, so spoiling it takes a
        // rule that names 64.
        const bool applies = it->command == command || (it->command == 0 && command != 64);
        if (!applies) {
            ++it;
            continue;
        }
        out.push_back(*it);
        // A rule with remaining 2 drops to 1 on the first reply and is erased on the second. One
        // that starts at 0 skips the countdown and stays.
        if (it->remaining > 0 && --it->remaining == 0) {
            it = rules_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<std::string> Faults::pollControlFile(ServerSettings& settings, bool force) {
    std::vector<std::string> problems;
    if (controlPath_.empty()) return problems;
    struct stat st {};
    const bool exists = ::stat(controlPath_.c_str(), &st) == 0;
    // A missing file gets stamp 0 and size -1, which differs from the initial -1 and -1 as well as
    // from an existing file. Deleting the file therefore counts as a change and empties the rules.
    const int64_t stamp = exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
    const int64_t size = exists ? static_cast<int64_t>(st.st_size) : -1;
    {
        // The lock covers only the comparison and ends before parsing, because setRules below
        // takes the same mutex. Noting the stamp here also makes a second polling thread return
        // early.
        std::lock_guard lock(mutex_);
        if (!force && stamp == controlStamp_ && size == controlSize_) return problems;
        controlStamp_ = stamp;
        controlSize_ = size;
    }
    std::vector<FaultRule> rules;
    if (exists) {
        std::ifstream in(controlPath_);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            const auto w = splitWords(line);
            if (w.empty() || w[0][0] == '#') continue;
            // These values are stored at once and outlast the file: neither "clear" nor removing
            // the line puts the old value back.
            if ((w[0] == "load" || w[0] == "version") && w.size() == 2) {
                char* end = nullptr;
                const long v = std::strtol(w[1].c_str(), &end, 10);
                if (*end != 0) {
                    problems.push_back("control line " + std::to_string(lineNo) + ": bad number");
                    continue;
                }
                (w[0] == "load" ? settings.load : settings.version).store(static_cast<int32_t>(v));
                continue;
            }
            // Drops only the rules listed above it in the file; those below still count.
            if (w[0] == "clear") {
                rules.clear();
                continue;
            }
            if (auto rule = parseFaultRule(line)) rules.push_back(*rule);
            else problems.push_back("control line " + std::to_string(lineNo) + ": not understood");
        }
    }
    setRules(std::move(rules));
    return problems;
}

}  // namespace tagsim
