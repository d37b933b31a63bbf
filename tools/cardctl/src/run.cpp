#include "tools/cardctl/src/run.h"

#include <cstring>
#include <string>
#include <vector>

#include "cardkit.h"
#include "tools/cardctl/src/connection_probe.h"
#include "platform/byte_escape.h"
#include "platform/json_line.h"
#include "tools/cardctl/src/text_argument.h"

namespace cardctl {

namespace {

const char* commandName(Command command) {
    switch (command) {
        case Command::Heartbeat: return "heartbeat";
        case Command::Info: return "info";
        case Command::Raw: return "raw";
        case Command::Area: return "area";
        case Command::Line: return "line";
        case Command::Delete: return "delete";
        case Command::Set: return "set";
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers can
    // warn when a new Command has no name here.
    return "?";
}

// Tests run from the named codes to the general ones: small positive values are read as errno
// numbers, the rest is shown in hex. On Linux 111 gives "Connection refused (error 111)", while
// 5000, if it has no name, gives "error 0x00001388".
std::string resultText(int32_t result) {
    if (result == E_SDK_HANDLE) return "the client is not open (E_SDK_HANDLE)";
    if (result == E_SDK_NOMEM) return "out of memory (E_SDK_NOMEM)";
    if (result == -1) return "the client record is missing";
    if (result > 0 && result < 4096) return std::string(std::strerror(result)) + " (error " + std::to_string(result) + ")";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
    return std::string("error ") + hex;
}

std::string cardName(const Invocation& invocation) { return invocation.address + ":" + std::to_string(invocation.port); }

// --json: one object per line of the reply (the line without its end;
// empty lines carry nothing), or one for a command sent.
platform::JsonLine jsonResult(const Invocation& invocation, const std::string& time) {
    platform::JsonLine line;
    line.add("time", time).add("card", cardName(invocation)).add("command", commandName(invocation.command));
    return line;
}

void printJsonReply(const Invocation& invocation, std::string_view reply, std::FILE* out) {
    const std::string time = platform::isoTimeNow();
    while (!reply.empty()) {
        const size_t end = reply.find('\n');
        std::string_view text = reply.substr(0, end);
        if (text.ends_with('\r')) text.remove_suffix(1);
        if (!text.empty()) std::fprintf(out, "%s\n", jsonResult(invocation, time).add("line", text).text().c_str());
        reply.remove_prefix(end == std::string_view::npos ? reply.size() : end + 1);
    }
}

// The card's answer to heartbeat and info.
int printReply(const Invocation& invocation, int32_t handle, std::FILE* out, std::FILE* err) {
    std::vector<char> reply(static_cast<size_t>(invocation.capacity));
    int32_t size = invocation.capacity;
    const int32_t result = CARD_Get_Info_Cmd(handle, invocation.text.data(),
                                             static_cast<int32_t>(invocation.text.size()), reply.data(), &size);
    if (result != 0) {
        std::fprintf(err, "cardctl: the %s failed: %s\n", commandName(invocation.command), resultText(result).c_str());
        return kExitFailed;
    }
    const std::string_view bytes(reply.data(), static_cast<size_t>(size));
    if (invocation.verbose) std::fprintf(err, "cardctl: reply of %d bytes\n", size);
    if (invocation.json) {
        printJsonReply(invocation, terminalText(bytes, invocation.convert), out);
    } else if (invocation.escapeReply) {
        std::fprintf(out, "%s\n", platform::escapeBytes(bytes).c_str());
    } else {
        const std::string text = terminalText(bytes, invocation.convert);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fflush(out);
    if (size == 0) {
        std::fprintf(err, "cardctl: the card sent no reply within 1 s\n");
        // A card that does not answer its heartbeat is not working.
        if (invocation.command == Command::Heartbeat) return kExitFailed;
    }
    return kExitOk;
}

int send(const Invocation& invocation, int32_t handle, std::FILE* out, std::FILE* err) {
    int32_t result = 0;
    const char* text = invocation.text.c_str();
    switch (invocation.command) {
        case Command::Raw: result = SCREEN_SendDynamicCmd(handle, 0, 0, text); break;
        case Command::Area: result = SCREEN_SendDynamicArea(handle, invocation.followUp, invocation.area, text); break;
        case Command::Line: result = SCREEN_SendDynamicArea_2nd(handle, invocation.area, invocation.size); break;
        case Command::Delete: result = SCREEN_DelDynamicArea(handle, invocation.areaNumber); break;
        case Command::Set: result = CARD_Set_Info_Cmd(handle, invocation.number, text, invocation.length); break;
        default: break;
    }
    if (result == E_SDK_INVALID_PARAMETER) {
        std::fprintf(err, "cardctl: the %s command is too long for the card (request texts hold at most 259 bytes, "
                          "follow-ups 1,023); nothing was sent\n", commandName(invocation.command));
        return kExitUsage;
    }
    if (result != 0) {
        std::fprintf(err, "cardctl: the %s command failed: %s\n", commandName(invocation.command),
                     resultText(result).c_str());
        return kExitFailed;
    }
    if (invocation.verbose) std::fprintf(err, "cardctl: %s command sent\n", commandName(invocation.command));
    if (invocation.json)
        std::fprintf(out, "%s\n", jsonResult(invocation, platform::isoTimeNow()).number("sent", "true").text().c_str());
    return kExitOk;
}

}  // namespace

int run(const Invocation& invocation, std::FILE* out, std::FILE* err) {
    InitSdk();
    const std::string card = cardName(invocation);
    const int32_t handle = CreateClient(invocation.address.c_str(), invocation.port);
    if (handle <= 0) {
        std::string problem = connectionProblem(invocation.address, invocation.port, 1000);
        if (problem.empty()) problem = "the connection could not be opened";
        std::fprintf(err, "cardctl: cannot connect to %s: %s\n", card.c_str(), problem.c_str());
        ReleaseSdk();
        return kExitFailed;
    }
    if (invocation.verbose) std::fprintf(err, "cardctl: connected to %s as client %d\n", card.c_str(), handle);
    const bool asksForReply = invocation.command == Command::Heartbeat || invocation.command == Command::Info;
    const int code = asksForReply ? printReply(invocation, handle, out, err) : send(invocation, handle, out, err);
    Destroy(handle);
    ReleaseSdk();
    return code;
}

}  // namespace cardctl
