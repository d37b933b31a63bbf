// The card commands: dynamic areas, led lines, raw texts and information
// requests.
#include <cstring>
#include <string>
#include <string_view>

#include "cardkit.h"
#include "cardkit/src/command_texts.h"
#include "cardkit/src/export_guard.h"
#include "cardkit/src/registries.h"
#include "cardkit/src/result_codes.h"

using namespace cardkit;

namespace {

// Compared by value in SCREEN_SendDynamicArea: this one number suppresses the follow-up, while
// another number with the same low byte still sends one.
constexpr int32_t kFollowUpNone = SDK_NO_FOLLOW_UP;

// The limit leaves out the terminating NUL, so 259 bytes pass and 260 do not.
bool fitsRequest(const std::string& text) { return text.size() <= kRequestTextLimit; }

}  // namespace

// Both texts are built and measured before the first transfer, so a refused call sends nothing at
// all. The transfer results are dropped: 0 means the handle and arguments were accepted, not that
// the card answered.
extern "C" __attribute__((visibility("default"))) int32_t SCREEN_SendDynamicArea(int32_t handle, int32_t followUp,
                                                                                  SDK_AREA area, const char* text) {
    return guarded("SCREEN_SendDynamicArea", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        if (text == nullptr) return E_SDK_INVALID_PARAMETER;
        const bool textForm = isTextForm(area);
        const std::string command = textForm ? textFormCommand(area, text) : zimuFormCommand(area, text);
        if (!fitsRequest(command)) return E_SDK_INVALID_PARAMETER;
        std::string followUpText;
        if (followUp != kFollowUpNone) {
            // The follow-up carries the whole command again behind its length. With followUp 0x1FF
            // and a 259-byte command it is "file cmd -1 259 \n" (17 bytes) plus the command, 276
            // bytes.
            followUpText = followUpCommand(followUp, static_cast<int64_t>(command.size()), command);
            if (followUpText.size() > kFollowUpTextLimit) return E_SDK_INVALID_PARAMETER;
        }
        if (!client) return 0;  // the card gets nothing; the result stays 0 as for any transfer failure
        // Only the zimu form names an area number, so only it is preceded by a delete. The delete
        // must stay in front: sent afterwards, it would name the area that was just filled.
        if (!textForm) client->requestText(areaDeleteCommand(area.area));
        client->requestText(command);
        if (followUp != kFollowUpNone) client->sendText(followUpText);
        return 0;
    });
}

// Unlike SCREEN_SendDynamicArea, this passes the transport's result on to the caller. No length
// check is needed: the longest line, "led 32t 255 65535 65535 65535\n", has 30 bytes.
extern "C" __attribute__((visibility("default"))) int32_t SCREEN_SendDynamicArea_2nd(int32_t handle, SDK_AREA area,
                                                                                      int32_t size) {
    return guarded("SCREEN_SendDynamicArea_2nd", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        // The line's text is the area's data id in decimal.
        const std::string command = ledLineCommand(area, size, std::to_string(area.dataId));
        if (!client) return kMissingClient;
        return client->requestText(command);
    });
}

extern "C" __attribute__((visibility("default"))) int32_t SCREEN_DelDynamicArea(int32_t handle, int32_t areaNumber) {
    return guarded("SCREEN_DelDynamicArea", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        // Only the low byte of the number is used, so 256 addresses area 0 and -1 addresses area
        // 255.
        if (client) client->requestText(areaDeleteCommand(static_cast<uint8_t>(areaNumber & 0xFF)));
        return 0;
    });
}

// The two unnamed numbers have no effect; the text goes out as it is, and the transport's result
// is not reported.
extern "C" __attribute__((visibility("default"))) int32_t SCREEN_SendDynamicCmd(int32_t handle, int32_t, int32_t,
                                                                                 const char* text) {
    return guarded("SCREEN_SendDynamicCmd", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        if (text == nullptr) return E_SDK_INVALID_PARAMETER;
        // Reading stops after 260 bytes even if no NUL has turned up. A length of 260 therefore
        // means "too long", and the text is refused rather than cut.
        const std::string_view command(text, ::strnlen(text, kRequestTextLimit + 1));
        if (command.size() > kRequestTextLimit) return E_SDK_INVALID_PARAMETER;
        if (client) client->requestText(command);
        return 0;
    });
}

extern "C" __attribute__((visibility("default"))) int32_t CARD_Get_Info_Cmd(int32_t handle, const char* data,
                                                                             int32_t length, char* reply,
                                                                             int32_t* replySize) {
    return guarded("CARD_Get_Info_Cmd", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        // Tested before the arguments, so a missing client record gives -1 even when the arguments
        // are bad too.
        if (!client) return kMissingClient;
        // Null data is accepted only with length 0. The null test of replySize has to come before
        // the test that reads through it.
        if (length < 0 || (data == nullptr && length != 0) || reply == nullptr || replySize == nullptr ||
            *replySize <= 0)
            return E_SDK_INVALID_PARAMETER;
        // The bytes go out unchanged; the reply size doubles as the count.
        return client->ops->request(client->connection, data, length, reply, *replySize, replySize);
    });
}

extern "C" __attribute__((visibility("default"))) int32_t CARD_Set_Info_Cmd(int32_t handle, int32_t number,
                                                                             const char* text, int32_t length) {
    return guarded("CARD_Set_Info_Cmd", [&]() -> int32_t {
        ClientPtr client;
        if (const int32_t result = clientRegistry().find(handle, &client); result != 0) return result;
        if (text == nullptr) return E_SDK_INVALID_PARAMETER;
        // A text of 1,024 bytes or more is read only up to 1,024; with the command's head in front
        // it then exceeds the limit and is refused, not shortened.
        const std::string_view body(text, ::strnlen(text, kFollowUpTextLimit + 1));
        // The caller's length is only printed into the head. How many bytes follow is decided by
        // the text's NUL: number 1, "end" and 3 give "file cmd 1 3 \nend".
        const std::string command = followUpCommand(number, length, body);
        if (command.size() > kFollowUpTextLimit) return E_SDK_INVALID_PARAMETER;
        if (client) client->sendText(command);
        return 0;
    });
}
