#pragma once
// What the frame routine takes from "SysCfg.ini": the card link
// ([NetSyc] Syc_Enable, [RemotIP] RemotIP, [RemotPort] RemotPort, read by
// the core's settings) and the frame rate ([FRAME] FPS).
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

inline constexpr int kDefaultFramesPerSecond = 60;
inline constexpr int kMostFramesPerSecond = 1000;

// [FRAME] FPS: the frame rate the routine paces to. Missing or not a
// number: 60. 0 switches pacing off (frames as fast as they are drawn);
// values above 1000 count as 1000, negative ones as 60.
int framesPerSecondSetting(const std::string& settingsFile);

}  // namespace signdesk::link
