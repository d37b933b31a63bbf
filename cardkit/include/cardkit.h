/* cardkit: client handles on LED controller cards and the text commands sent
 * to them. A program calls InitSdk once, opens clients with CreateClient
 * (each gets the smallest free handle number, from 1), sends commands through
 * the handle number and ends with Destroy and ReleaseSdk. Every client is one
 * TCP connection of wirelink's stream transport, unframed, without a logger.
 *
 * Results (int32): 0 success; E_SDK_NOMEM; E_SDK_HANDLE (library not
 * initialised, handle number not registered, or no free number); -1 when a
 * registered number has no client record; E_SDK_INVALID_PARAMETER (87) for
 * arguments this library refuses (below); E_SDK_INTERNAL (1359) for a fault
 * inside the library (CreateClient gives 0); any other value is a wirelink
 * result passed through (an errno value of the socket call that failed).
 *
 * Texts are 8-bit (GBK) and NUL-terminated. Limits: every text sent as a
 * request (the area, delete, led-line and pass-through commands) holds at
 * most 259 bytes, a follow-up ("file cmd ...") at most 1,023 bytes. A command
 * that would be longer is refused whole with E_SDK_INVALID_PARAMETER and
 * nothing of it is sent (a cut command would show a wrong text on the sign).
 * A null text is refused the same way.
 *
 * All functions may be called from several threads; one handle number must
 * be used by one thread at a time. No lock is held while a command travels.
 * A request waits for the card's answer until the reply area is full or no
 * byte has arrived for one second. */
#ifndef CARDKIT_H
#define CARDKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define E_SDK_NOMEM ((int32_t)0xE8000008u)
#define E_SDK_HANDLE ((int32_t)0xE8000009u)
#define E_SDK_INVALID_PARAMETER 87
/* A fault inside the library stopped the call (a line on stderr names it). */
#define E_SDK_INTERNAL 1359

/* Follow-up number that sends no "file cmd" follow-up. */
#define SDK_NO_FOLLOW_UP 0xA5A5

/* A dynamic display area, 36 bytes, passed by value. Reserved bytes are not
 * read. */
typedef struct SDK_AREA {
    uint8_t mode;         /* low 4 bits 0: text form, else Zimu form; high 4
                             bits: second number of the text form; whole byte:
                             second number of the Zimu form and first number
                             of the led line */
    uint8_t reserved1;
    uint16_t x;
    uint16_t y;
    uint16_t zimuA;       /* Zimu form only */
    uint16_t zimuB;       /* Zimu form only */
    uint8_t fontSize;
    uint8_t area;         /* area number of "file DTZM" and of the Zimu form */
    uint8_t reserved2[11];
    uint8_t zimuC;        /* Zimu form only */
    uint8_t reserved3[8];
    uint16_t dataId;
    uint8_t reserved4[2];
} SDK_AREA;

#ifdef __cplusplus
#define CARDKIT_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define CARDKIT_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif
CARDKIT_STATIC_ASSERT(sizeof(SDK_AREA) == 36, "SDK_AREA is 36 bytes");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, mode) == 0, "SDK_AREA.mode at 0");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, x) == 2, "SDK_AREA.x at 2");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, y) == 4, "SDK_AREA.y at 4");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, zimuA) == 6, "SDK_AREA.zimuA at 6");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, zimuB) == 8, "SDK_AREA.zimuB at 8");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, fontSize) == 10, "SDK_AREA.fontSize at 10");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, area) == 11, "SDK_AREA.area at 11");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, zimuC) == 23, "SDK_AREA.zimuC at 23");
CARDKIT_STATIC_ASSERT(offsetof(SDK_AREA, dataId) == 32, "SDK_AREA.dataId at 32");
#undef CARDKIT_STATIC_ASSERT

/* Prepares the library (an empty client registry). Returns 0. After
 * ReleaseSdk it starts again with no clients. */
int32_t InitSdk(void);

/* Opens a client on the card at address (dotted IPv4) and port. Returns the
 * handle number (> 0), 0 when no client was opened (library not
 * initialised, connection failed, no free number), -1 when the client record
 * could not be allocated. A failure leaves nothing open or registered. */
int32_t CreateClient(const char* address, int32_t port);

/* Closes the client's connection and frees its handle number. An
 * unregistered number is ignored. */
void Destroy(int32_t handle);

/* Drops the client registry. Clients still registered are closed too.
 * Returns 0, also when the library was not initialised. */
int32_t ReleaseSdk(void);

/* Sends a dynamic area with its text. Text form (low 4 bits of mode 0):
 *   "file <fontSize>t <mode high 4 bits> <x> <y> <dataId> \n<text>"
 * Zimu form: "file DTZM <area> \n", then
 *   "file Zimu <area> <mode> <x> <y> <zimuA> <zimuB> <zimuC> <fontSize> <dataId> \n<text>"
 * Unless followUp is SDK_NO_FOLLOW_UP, the area command is then sent again
 * inside "file cmd <followUp low byte, signed> <length> \n<command>" without
 * waiting for an answer. Returns 0 whatever the transfers returned;
 * E_SDK_HANDLE, or E_SDK_INVALID_PARAMETER for a null or too long text (then
 * nothing is sent). */
int32_t SCREEN_SendDynamicArea(int32_t handle, int32_t followUp, SDK_AREA area, const char* text);

/* Sends one led line: "led t <mode> <x> <y> <dataId>\n" when size is 16,
 * else "led 32t <mode> <x> <y> <dataId>\n". The text of the line is the
 * area's dataId in decimal. Returns the request's result. */
int32_t SCREEN_SendDynamicArea_2nd(int32_t handle, SDK_AREA area, int32_t size);

/* Sends "file DTZM <area low 8 bits> \n". Returns 0 (or E_SDK_HANDLE). */
int32_t SCREEN_DelDynamicArea(int32_t handle, int32_t area);

/* Sends text unchanged (at most 259 bytes). The two words are not used.
 * Returns 0 whatever the transfer returned (or E_SDK_HANDLE,
 * E_SDK_INVALID_PARAMETER). */
int32_t SCREEN_SendDynamicCmd(int32_t handle, int32_t unused1, int32_t unused2, const char* text);

/* Sends length bytes of data unchanged and reads the card's answer into
 * reply, until *replySize bytes have arrived or no byte came for one second;
 * *replySize then holds the number of bytes received. Returns 0 or the
 * transport's failure (the connection is then best destroyed). data may be
 * null only with length 0; reply and replySize must not be null and
 * *replySize must be above 0, else E_SDK_INVALID_PARAMETER and nothing is
 * sent (*replySize is left as it was). The caller's buffer must really hold
 * *replySize bytes. */
int32_t CARD_Get_Info_Cmd(int32_t handle, const char* data, int32_t length, char* reply, int32_t* replySize);

/* Sends "file cmd <number low byte, signed> <length> \n<text>" without
 * waiting for an answer; length is the caller's figure, written as given.
 * Returns 0 whatever the transfer returned (or E_SDK_HANDLE,
 * E_SDK_INVALID_PARAMETER for a null text or a command above 1,023 bytes). */
int32_t CARD_Set_Info_Cmd(int32_t handle, int32_t number, const char* text, int32_t length);

#ifdef __cplusplus
}
#endif
#endif
