// Fixed time-outs of the link, in milliseconds.
#pragma once

namespace plantlink {

inline constexpr int kConnectTimeoutMs = 5000;   // connect; also the login reply
inline constexpr int kLoginSendTimeoutMs = 2000;
inline constexpr int kSendTimeoutMs = 4000;      // every request after login
inline constexpr int kLongReceiveMs = 30000;     // first receive of most replies
inline constexpr int kShortReceiveMs = 4000;     // idle, server info, group query at connect
inline constexpr int kFollowOnReceiveMs = 1000;  // each further receive of an incomplete frame
// The receive buffer holds the usual reply whole, so that one receive (and
// no change of the receive time-out) completes it; a larger frame is
// received straight into its own buffer after its first chunk.
inline constexpr int kReceiveChunk = 65536;

}  // namespace plantlink
