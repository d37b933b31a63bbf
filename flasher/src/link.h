#pragma once
#include <cstdint>

#include "journal.h"
#include "wirelink.h"

// One open link to a card (KX_TcpOpen .. KX_Close).
struct KX_LINK {
    int32_t type;             // the transport type, DRV_TCP
    DRV_CONN* connection;     // framed stream connection to the card
    const DRV_OPS* ops;       // the transport's table
    const LOG_OPS* log;       // the update log, or null
};
