#pragma once
#include "journal.h"
#include "wirelink.h"

namespace flasher {

// The tables taken from the companion libraries when this library was
// loaded; null when a library or its getter was missing. Constant after load.
struct Companions {
    const DRV_OPS* transport = nullptr;  // the stream transport's table
    const LOG_OPS* log = nullptr;        // the logger table
};

const Companions& companions();

// Load and unload of this library: find libwirelink.so and libjournal.so in
// the host program's directory, else beside this library; open the update
// log beside the host program and write the attach record; at unload write
// the detach record.
void attachCompanions();
void detachCompanions();

}  // namespace flasher
