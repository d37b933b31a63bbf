#pragma once
// Frame and link figures written to a file about once a second, for tests
// and benchmarks that watch a running program from outside (the
// environment variable SIGNDESK_FRAME_STATS names the file). The file is
// replaced whole each time, so a reader never sees half of it:
//   frames 1234     frame periods of the target rate since the start
//   drawn 61        frames drawn (only when something shown changed)
//   polls 24
//   skipped 0
//   exchanging 41
//   applied 24
//   ignored 0
//   noclient 0
//   failures 0
#include <chrono>
#include <cstdint>
#include <string>

#include "signdesk/link/controller_link.h"

namespace signdesk::frame {

inline constexpr const char* kFrameStatsVariable = "SIGNDESK_FRAME_STATS";

class FrameStatsFile {
public:
    // An empty path writes nothing.
    explicit FrameStatsFile(std::string path);

    // Writes when a second has passed since the last write (and on the first call).
    void update(uint64_t frames, uint64_t drawn, const link::LinkCounters& link);
    bool active() const { return !path_.empty(); }

private:
    std::string path_;
    std::chrono::steady_clock::time_point lastWrite_{};
    bool written_ = false;
};

}  // namespace signdesk::frame
