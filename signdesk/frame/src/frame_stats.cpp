/*
 * Writes the figures to a neighbouring ".new" file and renames it over the real one, with the time
 * of the last attempt as the brake between calls.
 */
#include "signdesk/frame/frame_stats.h"

#include <cstdio>
#include <utility>

namespace signdesk::frame {

FrameStatsFile::FrameStatsFile(std::string path) : path_(std::move(path)) {}

void FrameStatsFile::update(uint64_t frames, uint64_t drawn, const link::LinkCounters& link) {
    if (path_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // A zero lastWrite_ alone would not prove that a second has passed, since the steady clock's
    // epoch may be recent; written_ lets the first call through.
    if (written_ && now - lastWrite_ < std::chrono::seconds(1)) return;
    // Noted before the file is opened, so a failed attempt also waits a second before the next.
    written_ = true;
    lastWrite_ = now;
    const std::string temporary = path_ + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return;
    std::fprintf(file,
                 "frames %llu\ndrawn %llu\npolls %llu\nskipped %llu\nexchanging %llu\napplied %llu\nignored %llu\nnoclient %llu\nfailures %llu\n",
                 static_cast<unsigned long long>(frames), static_cast<unsigned long long>(drawn),
                 static_cast<unsigned long long>(link.polls),
                 static_cast<unsigned long long>(link.pollsSkipped),
                 static_cast<unsigned long long>(link.framesExchanging), static_cast<unsigned long long>(link.repliesApplied),
                 static_cast<unsigned long long>(link.repliesIgnored), static_cast<unsigned long long>(link.noClient),
                 static_cast<unsigned long long>(link.failures));
    // Closing flushes the buffer, so a full disk may show only here; the rename is then skipped
    // and the previous figures stay.
    const bool complete = std::fclose(file) == 0;
    if (complete) std::rename(temporary.c_str(), path_.c_str());
}

}  // namespace signdesk::frame
