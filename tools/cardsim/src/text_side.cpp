#include "tools/cardsim/src/text_side.h"

#include <ctime>

#include "platform/byte_escape.h"

namespace cardsim {

// "Heart Pack" and "Heart Pack \r\n" both match; leading blanks and trailing tabs do not.
bool isHeartbeat(std::string_view command) {
    while (!command.empty() && (command.back() == ' ' || command.back() == '\n' || command.back() == '\r'))
        command.remove_suffix(1);
    return command == "Heart Pack";
}

namespace {
// The log shows at most this many bytes of one exchange, so that what a
// client sends cannot make the log grow faster than the traffic.
constexpr size_t kShownBytes = 8192;

// The leading number is the full size even when the text is cut: 10000 bytes are logged as 10000
// with the first 8192 shown.
std::string quoted(std::string_view bytes) {
    std::string text = std::to_string(bytes.size()) + " \"" + platform::escapeBytes(bytes.substr(0, kShownBytes), platform::QuoteEscape::Escaped) + "\"";
    if (bytes.size() > kShownBytes) text += " (first " + std::to_string(kShownBytes) + " bytes shown)";
    return text;
}
}  // namespace

void TextSide::serve(ClientConnection& connection) {
    const std::string prefix = "text client " + std::to_string(connection.number()) + " recv ";
    while (true) {
        std::string exchange;
        using Read = ClientConnection::Read;
        Read state = connection.readSome(exchange, connection.idleTimeoutMs(), config_.maxExchange);
        if (state == Read::Timeout)
            log_.write("text client " + std::to_string(connection.number()) + " closed: silent for " +
                       std::to_string(connection.idleTimeoutMs() / 1000) + " s");
        if (state != Read::Data) return;
        while (exchange.size() < config_.maxExchange && exchange != kHeartbeat) {
            state = connection.readSome(exchange, static_cast<int>(config_.gapMs), config_.maxExchange - exchange.size());
            if (state != Read::Data) break;
        }
        if (state == Read::Stopped) return;
        const bool peerClosed = state == Read::Closed;

        std::string outcome;
        const FaultSetting fault = faults_.get();
        if (fault.mode == FaultMode::Close) {
            log_.write(prefix + quoted(exchange) + " -> closed the connection (fault: close)");
            return;
        }
        if (fault.mode == FaultMode::Silent) {
            outcome = "silent (fault: silent)";
        } else if (!isHeartbeat(exchange)) {
            outcome = "no reply";
        } else if (peerClosed) {
            outcome = "no reply (peer closed)";
        } else {
            if (fault.mode == FaultMode::Slow && !connection.pause(fault.slowMs)) return;
            outcome = answerHeartbeat(connection, fault.mode == FaultMode::Trickle ? fault.slowMs : 0);
            if (fault.mode == FaultMode::Slow) outcome += " after " + std::to_string(fault.slowMs) + " ms (fault: slow)";
            if (fault.mode == FaultMode::Trickle)
                outcome += " one byte every " + std::to_string(fault.slowMs) + " ms (fault: trickle)";
        }
        if (peerClosed && outcome.find("peer closed") == std::string::npos) outcome += " (peer closed)";
        log_.write(prefix + quoted(exchange) + " -> " + outcome);
        if (peerClosed) return;
    }
}

std::string TextSide::answerHeartbeat(ClientConnection& connection, uint32_t byteGapMs) {
    ReplyContext context;
    context.heartbeat = ++heartbeats_;
    context.client = connection.number();
    context.now = std::time(nullptr);
    const std::string reply = scripts_.current()->render(context);
    bool sent = byteGapMs == 0 ? connection.writeAll(reply) : true;
    for (size_t i = 0; byteGapMs > 0 && i < reply.size() && sent; ++i)
        sent = (i == 0 || connection.pause(byteGapMs)) && connection.writeAll(std::string_view(reply).substr(i, 1));
    if (!sent) return "reply " + quoted(reply) + " NOT SENT (peer gone)";
    return "reply " + quoted(reply);
}

}  // namespace cardsim
