/* wirelink: three socket transports (TCP stream, UDP datagram, connected UDP)
 * behind one table of ten entry points. Bytes travel unframed, or framed by a
 * 12-byte header of three little-endian signed 32-bit words:
 *   kind   FRAME_REQUEST, FRAME_SEND or FRAME_READ
 *   length number of payload bytes that follow the header
 *   status in a request the caller's reply or wanted size (0 for a send);
 *          in a reply 0 for success, otherwise the peer's error code.
 *
 * Results are 0 for success, otherwise one of:
 *   8               out of memory (create)
 *   87              null or invalid argument (handle, configuration, address,
 *                   negative length or size), unknown transport type (DRV_Get)
 *   1460            lock timed out
 *   1359            a fault inside the library stopped create or connect
 *                   (a line on stderr names it)
 *   E_DRV_BADREPLY  framed reply of the wrong kind or length
 *   an errno value  of the socket call or mutex operation that failed; a
 *                   receive that timed out reports EAGAIN (11)
 *   other non-zero  the status word of a framed reply, passed through.
 * When the configuration names a logger (a journal LOG_OPS table), every
 * failure is written as "ERROR : 0x%x" and all traffic as hex dumps titled
 * "IN DATA: " (bytes to the peer) and "OUT DATA: " (bytes from the peer); the
 * datagram transports add "\r\n" to the titles. Without a logger nothing is
 * logged. lock, unlock, disconnect and destroy never log.
 *
 * Stream transport reads and a peer that closes the connection:
 *   - unframed: the read ends at once; when at least one byte arrived it is a
 *     success with the bytes received so far (as if the receive time-out had
 *     passed); when none arrived it fails with ECONNRESET (104).
 *   - framed: a header or payload that the peer closes in the middle of
 *     fails with ECONNRESET (104).
 * A framed payload that stops arriving for one receive time-out (1 s) fails
 * with EAGAIN (11) instead of returning a short buffer as complete.
 * An unframed stream reply that is still arriving 10 s after it began (a
 * peer trickling bytes, each within the receive time-out) fails with
 * ETIMEDOUT (110); the bytes read so far stay in the buffer, the count is
 * not written.
 *
 * Time-outs: stream send and receive 1 s (a connect gives up after 1 s with
 * ETIMEDOUT); datagram receive 300 ms; connected datagram receive 1,000 ms.
 * The datagram transports gather whole datagrams (each cut at the space
 * left) until the buffer is full or a receive time-out passes. */
#ifndef WIRELINK_H
#define WIRELINK_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* Transport type numbers; DRV_Get looks only at the low 8 bits. */
#define DRV_TCP 128  /* stream transport, DRV_TCP_CONFIG */
#define DRV_UDP 144  /* datagram transport, DRV_UDP_CONFIG */
#define DRV_UDPC 160 /* connected datagram transport, DRV_UDPC_CONFIG */

/* Frame kinds (first word of the 12-byte header). */
#define FRAME_REQUEST 4
#define FRAME_SEND 5
#define FRAME_READ 6

/* Size of the frame header in bytes. */
#define DRV_FRAME_HEADER_SIZE 12

/* A framed reply of the wrong kind or length. */
#define E_DRV_BADREPLY ((int32_t)0xE6000003u)

/* Room for a dotted IPv4 address and its terminating NUL. */
#define DRV_ADDRESS_SIZE 16

struct LOG_OPS; /* journal.h */

/* Configuration records; create copies them. The logger table is only
 * referenced and must outlive the connection. Ports use their low 16 bits. */
typedef struct DRV_TCP_CONFIG {
    int32_t framed;              /* non-zero: framed mode */
    int32_t reserved;            /* read by no transport */
    const struct LOG_OPS* log;   /* logger, or null for no logging */
    int32_t port;                /* peer's TCP port */
} DRV_TCP_CONFIG;

typedef struct DRV_UDP_CONFIG {
    int32_t framed;
    int32_t reserved;
    const struct LOG_OPS* log;
    int32_t localPort;                       /* port bound on the connect address */
    int32_t targetPort;                      /* every datagram goes to */
    char targetAddress[DRV_ADDRESS_SIZE];    /* this dotted IPv4 address (broadcast allowed) */
} DRV_UDP_CONFIG;

typedef struct DRV_UDPC_CONFIG {
    int32_t framed;
    int32_t reserved;
    const struct LOG_OPS* log;
    int32_t port;                            /* bound locally and the peer's port */
    char peerAddress[DRV_ADDRESS_SIZE];      /* dotted IPv4 address of the one peer */
} DRV_UDPC_CONFIG;

/* A connection, created and freed by the library (create / destroy). */
typedef struct DRV_CONN DRV_CONN;

/* The operations table of one transport.
 * create      config points to the transport's configuration record; stores
 *             a new handle (no socket yet) in *conn.
 * connect     address: dotted IPv4 text (no name resolution). Stream: connects
 *             to address:port. Datagram: binds address:localPort (or port).
 *             Also opens the cross-process mutex named by the address text.
 * connectW    as connect with a UTF-16 address.
 * disconnect  closes the socket and the mutex; connect may be called again.
 * send        sends the bytes (framed: a FRAME_SEND header first).
 * receive     unframed: reads up to size bytes until one receive time-out
 *             passes without data; *received gets the count.
 *             framed: asks with a FRAME_READ header (status = size); the
 *             payload is read only when the reply's length equals size, and
 *             *received gets the reply's length word either way (a length
 *             that differs leaves the buffer untouched and its bytes unread).
 * request     sends the bytes and reads the reply into reply (at most
 *             replySize bytes). Unframed: as receive. Framed stream: waits
 *             for the reply header (600 attempts of one receive time-out and
 *             a 100 ms pause); a length of 0 returns 0 with *received
 *             untouched, a longer one than replySize gives E_DRV_BADREPLY.
 *             Framed datagram: only a reply of exactly replySize is taken.
 *             *received gets the reply's length.
 * The received count is written only on success.
 * destroy     disconnects and frees the handle; null is ignored.
 * lock        waits up to ms milliseconds (0xFFFFFFFF: no limit) for the
 *             mutex of the connection's address, shared by all processes;
 *             0 at once when the handle has no mutex (not connected).
 * unlock      releases it. */
typedef struct DRV_OPS {
    int32_t (*create)(const void* config, DRV_CONN** conn);
    int32_t (*connect)(DRV_CONN* conn, const char* address);
    int32_t (*connectW)(DRV_CONN* conn, const char16_t* address);
    void (*disconnect)(DRV_CONN* conn);
    int32_t (*send)(DRV_CONN* conn, const void* data, int32_t length);
    int32_t (*receive)(DRV_CONN* conn, void* buffer, int32_t size, int32_t* received);
    int32_t (*request)(DRV_CONN* conn, const void* data, int32_t length, void* reply, int32_t replySize,
                       int32_t* received);
    void (*destroy)(DRV_CONN* conn);
    int32_t (*lock)(DRV_CONN* conn, uint32_t ms);
    int32_t (*unlock)(DRV_CONN* conn);
} DRV_OPS;

/* Stores the table of the transport whose number equals the low 8 bits of
 * type in *ops and returns 0; 87 (ops untouched) for any other number or a
 * null ops. */
int32_t DRV_Get(uint32_t type, const DRV_OPS** ops);

#ifdef __cplusplus
}
#endif
#endif
