#pragma once
#include <cerrno>

#include "wirelink/src/socket.h"

namespace wirelink {

// What an ended read means for each kind of read; 0 or the error to report.

// The rule all kinds share: a complete read is fine, a close is a reset, a
// failed or overdue read reports its own error, and a time-out either ends
// a read that may stop there or fails it (EAGAIN when the socket said
// nothing more).
inline int endedReadError(const ReadOutcome& r, bool mayEndAtTimeout) {
    switch (r.end) {
    case ReadEnd::Complete:
        return 0;
    case ReadEnd::TimedOut:
        if (mayEndAtTimeout) return 0;
        return r.error != 0 ? r.error : EAGAIN;
    case ReadEnd::Closed:
        return ECONNRESET;
    case ReadEnd::Failed:
    case ReadEnd::Overdue:
        break;
    }
    return r.error;
}

// Unframed replies are whatever arrives: a time-out ends them, and so does a
// peer that closes after sending something. A close before any byte fails,
// and so does a reply that is still coming when its time limit passes.
inline int unframedReadError(const ReadOutcome& r) {
    if (r.end == ReadEnd::Closed && r.count > 0) return 0;
    return endedReadError(r, true);
}

// A stream reply header may stay missing after a time-out (the header checks
// reject it then); a close or a socket error fails.
inline int streamHeaderReadError(const ReadOutcome& r) { return endedReadError(r, true); }

// A block announced by a header must arrive whole: a short block never
// passes for a complete one.
inline int wholeBlockReadError(const ReadOutcome& r) { return endedReadError(r, false); }

}  // namespace wirelink
