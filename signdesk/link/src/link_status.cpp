#include "signdesk/link/link_status.h"

#include <cstdio>

namespace signdesk::link {
namespace {

std::string clockText(const platform::LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

std::string peer(const LinkStatus& s) { return s.address + ":" + std::to_string(s.port); }

}  // namespace

std::string linkStatusNote(const LinkStatus& s) {
    switch (s.state) {
    case LinkState::Off: return "联机：关闭";
    case LinkState::Connecting: return "联机：正在连接 " + peer(s);
    case LinkState::Online: return "联机：在线，最后回复 " + clockText(s.lastReply);
    case LinkState::NoReply: return "联机：无回复，自 " + clockText(s.lastReply) + " 起 (" + peer(s) + ")";
    }
    return {};
}

std::string linkStatusLine(const LinkStatus& s) {
    switch (s.state) {
    case LinkState::Off: return "link off";
    case LinkState::Connecting: return "link: connecting to " + peer(s);
    case LinkState::Online: return "link: online (" + peer(s) + "), reply at " + clockText(s.lastReply);
    case LinkState::NoReply: return "link: no reply from " + peer(s) + " since " + clockText(s.lastReply);
    }
    return {};
}

}  // namespace signdesk::link
