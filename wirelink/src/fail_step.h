#pragma once
#include <cstdint>

namespace wirelink {

// The number written as the line of an "ERROR : 0x%x" record: one fixed
// number per failing step, so a log names the step that failed.
enum class FailStep : int32_t {
    CreateOutOfMemory = 101,

    ConnectNullAddress = 201,
    ConnectSocket = 202,
    ConnectOptions = 203,
    ConnectBadAddress = 204,
    ConnectPeer = 205,  // TCP connect, or connecting the connected datagram socket
    ConnectBind = 206,
    ConnectMutex = 207,

    SendHeader = 301,
    SendData = 302,

    ReceiveHeaderSend = 401,
    ReceiveHeaderRead = 402,
    ReceiveStatus = 403,
    ReceiveBadReply = 404,
    ReceivePayload = 405,
    ReceiveUnframed = 406,

    RequestSend = 501,
    RequestHeaderRead = 502,
    RequestStatus = 503,
    RequestBadReply = 504,
    RequestPayload = 505,
    RequestUnframed = 506,

    InvalidArgument = 601,
};

}  // namespace wirelink
