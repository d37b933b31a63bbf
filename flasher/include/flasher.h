/* flasher: downloads a firmware image to a controller card over a framed TCP
 * link (the stream transport of libwirelink.so in framed mode), in small
 * blocks that the card acknowledges one by one, and can send the card a boot
 * command. Progress goes to the caller's callbacks; the traffic of every
 * link is dumped into the update log.
 *
 * The library links neither libwirelink.so nor libjournal.so. When it is
 * loaded it looks for both in the directory of the host program (the
 * executable, not this library), takes the stream transport's table and the
 * logger table, opens "<program directory>/log/update.log" with the tag
 * "UPDATE" (or the path in $SIGNWORKS_UPDATE_LOG when that is set; set and
 * empty: no update log) and writes an attach record; when it is unloaded it writes a
 * detach record. Loading never fails on their account: without
 * libwirelink.so no link can be opened (KX_TcpOpen gives E_KX_FAIL), without
 * libjournal.so nothing is logged.
 *
 * The block sequence number is kept for the whole process and is not locked:
 * one download at a time per process.
 *
 * Results are int32: 0 for success, otherwise
 *   E_KX_FAIL     a null link; KX_TcpOpen without libwirelink.so;
 *                 KX_ReadVersion always
 *   8             out of memory
 *   87            a null out pointer (KX_TcpOpen), a null image with a
 *                 non-zero length
 *   -1            the card did not acknowledge a command (failure flag set,
 *                 wrong command code echoed, or a reply too short to hold
 *                 the flag and the code)
 *   anything else the transport's result (see wirelink.h): an errno value of
 *                 the socket call that failed (ECONNREFUSED, ECONNRESET when
 *                 the card closed the link, ...), E_DRV_BADREPLY (0xE6000003)
 *                 for a reply frame of the wrong kind or length or one that
 *                 never came, or the status word of the card's reply header.
 *   1359          an internal error of the library (a line on stderr names
 *                 the call)
 */
#ifndef FLASHER_H
#define FLASHER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's own failure code. */
#define E_KX_FAIL ((int32_t)0xE6000001u)

/* Command codes of the download frames. */
#define KX_ERASE 0x01  /* erase main flash: address, length */
#define KX_WRITE 0x02  /* write main flash: address, n, n image bytes */
#define KX_ENBOOT 0x04 /* start the image: the caller's value, 2 */
#define KX_NERASE 0x05 /* erase NAND flash: address, length (at most 24,576) */
#define KX_NWRITE 0x06 /* write NAND flash: address, n, n image bytes */
#define KX_BEGIN 0x0A  /* announce an image: address, length, CRC-32 */

/* Bytes of image data in one write frame, and of NAND in one erase frame. */
#define KX_WRITE_BLOCK 768
#define KX_NERASE_BLOCK 24576

/* An open link to a card (KX_TcpOpen); opaque. */
typedef struct KX_LINK KX_LINK;

/* The caller's progress record. Only the three fields are read, during the
 * call; the library keeps no reference afterwards. A null record or a null
 * function pointer is skipped.
 * onProgress  the percentage done, 0 at the start and 100 at the end.
 * onMessage   a text in code page 936 (GBK): "开始下载" at the start,
 *             "DownLoad：N%\n" (main flash) or "下载：N%\n" (NAND) after each
 *             step, "下载成功" at the end (the colon is the full-width one). */
typedef struct KX_CALLBACKS {
    void* context; /* handed back to both functions */
    unsigned char reserved[256]; /* not read */
    void (*onProgress)(void* context, int32_t percent);
    void (*onMessage)(void* context, const char* text);
} KX_CALLBACKS;

#ifdef __cplusplus
static_assert(offsetof(KX_CALLBACKS, context) == 0, "context at 0");
static_assert(offsetof(KX_CALLBACKS, onProgress) == 264, "onProgress at 264");
static_assert(offsetof(KX_CALLBACKS, onMessage) == 272, "onMessage at 272");
#else
_Static_assert(offsetof(KX_CALLBACKS, context) == 0, "context at 0");
_Static_assert(offsetof(KX_CALLBACKS, onProgress) == 264, "onProgress at 264");
_Static_assert(offsetof(KX_CALLBACKS, onMessage) == 272, "onMessage at 272");
#endif

/* Connects to the card at address (dotted IPv4) and port and stores the new
 * link in *link. On failure *link is left as it was and nothing stays open. */
int32_t KX_TcpOpen(const char* address, int32_t port, KX_LINK** link);

/* Reading the card's version is not supported: always E_KX_FAIL. The link
 * is not read. */
int32_t KX_ReadVersion(KX_LINK* link);

/* Writes the image of `length` bytes to main flash at `address`: announces
 * it with its CRC-32, erases, pauses 1 s, then writes blocks of 768 bytes
 * (1 ms pause after each). Resets the sequence number to 0 first. The first
 * failure ends the download with its result (no further callbacks); the
 * card is then part-written and the link stays open. */
int32_t KX_EFLASHDownLoad(KX_LINK* link, uint32_t address, const void* image, uint32_t length,
                          const KX_CALLBACKS* callbacks);

/* Sends the boot command with the caller's value. */
int32_t KX_EFLASHEnboot(KX_LINK* link, uint32_t value);

/* Writes the image to NAND flash at `address`: erases it in steps of 24,576
 * bytes (progress 0..50), each under the cross-process lock of the card's
 * address, then writes blocks of 768 bytes (progress 50..100); 1 ms pause
 * after each step. The sequence number is used as it stands. */
int32_t KX_NFLASHDownLoad(KX_LINK* link, uint32_t address, const void* image, uint32_t length,
                          const KX_CALLBACKS* callbacks);

/* Disconnects and frees the link; it must not be used afterwards. Null is
 * ignored. */
void KX_Close(KX_LINK* link);

#ifdef __cplusplus
}
#endif
#endif
