#pragma once
// What the controller link takes from "SysCfg.ini": the card link
// ([NetSyc] Syc_Enable, [RemotIP] RemotIP, [RemotPort] RemotPort, read by
// the core's settings).
#include <cstdint>
#include <string>

#include "signdesk/settings.h"

namespace signdesk::link {

struct LinkSettings {
    bool enabled = false;
    std::string address;
    int32_t port = 8005;
};

LinkSettings linkSettings(const Settings& settings);

}  // namespace signdesk::link
