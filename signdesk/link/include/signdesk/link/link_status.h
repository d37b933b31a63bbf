#pragma once
// The controller link's state as the window shows it: off, connecting to
// the card, online with the time of the last reply, or without a reply
// since that time.
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace signdesk::link {

enum class LinkState {
    Off,         // the link is not enabled in the settings
    Connecting,  // enabled, no reply yet
    Online,      // the last exchange was answered
    NoReply,     // answered before, not in the last exchange
};

struct LinkStatus {
    LinkState state = LinkState::Off;
    std::string address;
    int32_t port = 0;
    platform::LocalTime lastReply{};  // Online, NoReply: when the last reply came
};

// For the window, in the editor's own words (UTF-8): "联机：关闭",
// "联机：正在连接 ADDRESS:PORT", "联机：在线，最后回复 hh:mm:ss",
// "联机：无回复，自 hh:mm:ss 起 (ADDRESS:PORT)".
std::string linkStatusNote(const LinkStatus& status);
// For standard error: "link off", "link: connecting to ADDRESS:PORT",
// "link: online (ADDRESS:PORT), reply at hh:mm:ss", "link: no reply from
// ADDRESS:PORT since hh:mm:ss".
std::string linkStatusLine(const LinkStatus& status);

}  // namespace signdesk::link
