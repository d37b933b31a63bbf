/*
 * Passes command texts to the transport's function table, with or without waiting for an answer,
 * and hands back its result.
 */
#include "cardkit/src/sdk_client.h"

#include "cardkit/src/command_texts.h"

namespace cardkit {

int32_t SdkClient::requestText(std::string_view text) const {
    char reply[kDiscardedReplySize] = {};
    int32_t received = 0;
    // The length travels separately because a string_view need not end in a NUL.
    return ops->request(connection, text.data(), static_cast<int32_t>(text.size()), reply, kDiscardedReplySize,
                        &received);
}

int32_t SdkClient::sendText(std::string_view text) const {
    return ops->send(connection, text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace cardkit
