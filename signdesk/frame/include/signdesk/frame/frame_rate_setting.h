#pragma once
// The frame rate the routine paces to, from "SysCfg.ini" ([FRAME] FPS).
#include <string>

namespace signdesk::frame {

inline constexpr int kDefaultFramesPerSecond = 60;
inline constexpr int kMostFramesPerSecond = 1000;

// [FRAME] FPS: the frame rate the routine paces to. Missing or not a
// number: 60. 0 switches pacing off (frames as fast as they are drawn);
// values above 1000 count as 1000, negative ones as 60.
int framesPerSecondSetting(const std::string& settingsFile);

}  // namespace signdesk::frame
