// Fixed time-outs of the link, in milliseconds.
#pragma once

#include "plantlink/core/frame_header.h"

namespace plantlink {

inline constexpr int kConnectTimeoutMs = 5000;   // connect; also the login reply
inline constexpr int kLoginSendTimeoutMs = 2000;
inline constexpr int kSendTimeoutMs = 4000;      // every request after login
inline constexpr int kLongReceiveMs = 30000;     // first receive of most replies
inline constexpr int kShortReceiveMs = 4000;     // idle, server info, group query at connect
inline constexpr int kFollowOnReceiveMs = 1000;  // each further receive of an incomplete frame
// A reply must keep coming: once its first bytes are in, the rest is given
// one follow-on time-out plus one second for every 16 KiB received so far,
// and never more than kReplyRestLimitMs, what a full-size frame (4 MiB) at
// 16 KiB/s needs (257 s). A server that trickles bytes fails the request as
// a silent one does.
inline constexpr int kReplyBytesPerSecond = 16384;
inline constexpr int kReplyRestLimitMs = kFollowOnReceiveMs + static_cast<int>(kMaxFrameLength / kReplyBytesPerSecond) * 1000;
// The receive buffer holds the usual reply whole, so that one receive (and
// no change of the receive time-out) completes it; a larger frame is
// received straight into its own buffer after its first chunk.
inline constexpr int kReceiveChunk = 65536;

}  // namespace plantlink
