#pragma once
#include <cerrno>

#include "wirelink/src/socket.h"

namespace wirelink {

// What an ended read means for each kind of read; 0 or the error to report.

// Unframed replies are whatever arrives: a time-out ends them, and so does a
// peer that closes after sending something. A close before any byte fails,
// and so does a reply that is still coming when its time limit passes.
inline int unframedReadError(const ReadOutcome& r) {
    switch (r.end) {
    case ReadEnd::Complete:
    case ReadEnd::TimedOut:
        return 0;
    case ReadEnd::Closed:
        return r.count > 0 ? 0 : ECONNRESET;
    case ReadEnd::Failed:
    case ReadEnd::Overdue:
        break;
    }
    return r.error;
}

// A stream reply header may stay missing after a time-out (the header checks
// reject it then); a close or a socket error fails.
inline int streamHeaderReadError(const ReadOutcome& r) {
    switch (r.end) {
    case ReadEnd::Complete:
    case ReadEnd::TimedOut:
        return 0;
    case ReadEnd::Closed:
        return ECONNRESET;
    case ReadEnd::Failed:
    case ReadEnd::Overdue:
        break;
    }
    return r.error;
}

// A block announced by a header must arrive whole: a short block never
// passes for a complete one.
inline int wholeBlockReadError(const ReadOutcome& r) {
    switch (r.end) {
    case ReadEnd::Complete:
        return 0;
    case ReadEnd::TimedOut:
        return r.error != 0 ? r.error : EAGAIN;
    case ReadEnd::Closed:
        return ECONNRESET;
    case ReadEnd::Failed:
    case ReadEnd::Overdue:
        break;
    }
    return r.error;
}

}  // namespace wirelink
