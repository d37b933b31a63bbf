/* plantlink: client library of the tagserver proxy of a plant real-time
 * database. Records, enumerations and result codes of the C interface.
 *
 * All texts are GBK (code page 936) bytes. All records are little-endian on
 * the wire; the layouts below are also the in-memory layouts (checked at
 * compile time in the library). */
#ifndef PLANTLINK_QVTAPI_H
#define PLANTLINK_QVTAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QVT_API __attribute__((visibility("default")))
#else
#define QVT_API
#endif

/* ---- Enumerations ------------------------------------------------------ */

typedef enum QvtDataType {
    dtVoid = 0,
    dtDigital = 1,
    dtInt32 = 2,
    dtFloat32 = 3,
    dtInt64 = 4,
    dtFloat64 = 5,
    dtString = 6,
    dtBlob = 7
} QvtDataType;

typedef enum QvtHistoryDataType { hdtRaw = 0, hdtInterp = 1, hdtPlot = 2 } QvtHistoryDataType;

typedef enum QvtMultiPointReadType { mprtBefore = 1, mprtAfter = 2, mprtInterp = 3 } QvtMultiPointReadType;

typedef enum QvtHistoryReadType { hrtCur = 1, hrtAfter = 2, hrtDefault = 3 } QvtHistoryReadType;

typedef enum QvtHistorySummaryType {
    hstAverage = 0,
    hstMinimum = 1,
    hstMaximum = 2,
    hstIntegralTotal = 3,
    hstCircTotal = 4,
    hstDeviation = 5,
    hstIntegralAvg = 6
} QvtHistorySummaryType;

/* ---- Result codes ------------------------------------------------------ */

typedef enum QvtErrorCode {
    S_DBERR_OK = 0,
    E_DBERR_FAIL = 1,
    E_DBERR_CONNECT = 2,
    E_DBERR_NOINTERFACE = 3,
    E_DBERR_HANDLE = 4,
    E_DBERR_RECS = 5,
    E_DBERR_MEMEORY = 6,
    E_DBERR_NOTSUPPORT = 7,
    E_DBERR_NOMOREREC = 8,
    E_DBERR_NOTAG = 9,
    E_DBERR_TYPE = 10,
    E_DBERR_TIME = 11,
    E_DBERR_NOVAL = 12,
    E_DBERR_NODRV = 30,
    E_DS_ACTOR_FULL = 32,
    E_DS_OPERATOR_FULL = 33,
    E_DS_TRUSTIP_FULL = 34,
    E_DS_NOACTOR = 35,
    E_DS_NOOPERATOR = 36,
    E_DS_NOTRUSTIP = 37,
    E_DS_ACTOR_EXIST = 38,
    E_DS_OPERATOR_EXIST = 39,
    E_DS_TRUSTIP_EXIST = 40,
    E_DS_NOPOWER = 41,
    E_DS_PASSERR = 42,
    E_DS_USERLOCK = 43,
    E_DS_ACTORUSE = 44,
    E_QVTE_NOTAG = 161,
    E_QVTE_TAGID_EXIST = 162,
    E_QVTE_TAGNAME_EXIST = 163,
    E_QVTE_TAG_EXIST = 164,
    E_QVTE_TYPE = 165,
    E_QVTE_MODIFYTYPE = 166,
    E_QVTE_MEMORY = 167,
    E_QVTE_NODB = 168,
    E_QVTE_CONBUSY = 169,
    E_QVTE_MANING = 170,
    E_QVTE_DBCONID = 171,
    E_QVTE_TIMEOUT = 172,
    E_QVTE_NODATA = 173,
    E_QVTE_WORKBUSY = 174,
    E_APIE_HANDLE = 192,
    E_APIE_CONNECT = 193,
    E_APIE_MEMORY = 194,
    E_APIE_NOMOREBUF = 195
} QvtErrorCode;

/* Produced by the library, not members of QvtErrorCode. */
#define E_APIE_BADREPLY 196
#define E_APIE_PARAM 197
#define E_APIE_NOPROPERTY 198

/* ---- Records ----------------------------------------------------------- */

/* Value record (24 bytes). For dtString and dtBlob, value.str / value.blob
 * point to a buffer owned by the record; on the wire those 8 bytes carry no
 * meaning. */
typedef struct t_value {
    int32_t type;   /* QvtDataType */
    int32_t length; /* string (without NUL) or blob length; 0 for numbers */
    union {
        int32_t i32; /* dtDigital, dtInt32 */
        float f32;   /* dtFloat32 */
        int64_t i64; /* dtInt64 */
        double f64;  /* dtFloat64 */
        char* str;   /* dtString */
        uint8_t* blob; /* dtBlob */
        uint8_t raw[8];
    } value;
    int32_t time; /* seconds since 1970-01-01 UTC */
    int16_t quality;
    int16_t error; /* result code; 0 = value valid */
} t_value;

/* Tag attribute record (288 bytes). */
typedef struct t_tagitem {
    char name[80];
    char dbname[16];
    char dbtagname[80];
    char desc[80];
    char unit[16];
    int32_t id;
    int16_t type;  /* QvtDataType */
    int16_t error; /* 0 = tag found */
    int32_t flag;  /* tag type as the server classifies it */
    int32_t reserved;
} t_tagitem;

/* Server record (56 bytes). The password is plain text here; only its MD5
 * digest travels in the login. */
typedef struct t_serveritem {
    char ip[16];
    char user[16];
    char password[16];
    uint16_t port;
    uint8_t reserved[6];
} t_serveritem;

/* Sequence-of-events record. Its first 664 bytes are the wire image; the
 * binary arguments follow it on the wire. The pointer to them lives behind
 * the wire image (offset 664) because a 64-bit pointer does not fit the
 * 4-byte slot at 660, which stays reserved. */
typedef struct t_soeitem {
    int32_t time;         /* seconds */
    int32_t milliseconds;
    char source[64];
    char device[64];
    char desc[256];
    char textargs[256];
    int32_t classid;
    int32_t reserved;
    int32_t binlength;    /* binary argument length in bytes */
    int32_t binslot;      /* wire slot of the pointer: not interpreted */
    uint8_t* binargs;     /* binary arguments (binlength bytes) */
} t_soeitem;

/* Server information record (256 bytes). */
typedef struct t_serverinfo {
    int32_t version; /* major << 24 | minor << 16 | build << 8 | revision */
    int32_t curtime;
    int32_t starttime;
    int32_t connections;
    int32_t tags;
    float cpu; /* percent */
    int32_t handles;
    int32_t threads;
    int32_t memory;
    int32_t memorypeak;
    int32_t virtualmemory;
    int32_t virtualpeak;
    uint8_t reserved[208];
} t_serverinfo;

/* Extended tag attributes (368 bytes): the attribute record followed by
 * limits and bookkeeping fields. The client passes it through. */
typedef struct t_tagitemex {
    t_tagitem item;
    double lowlimit;
    double highlimit;
    int32_t created;  /* seconds */
    int32_t modified; /* seconds */
    char creator[16];
    int32_t archive;  /* 1 when history is kept */
    int32_t precision;
    uint8_t reserved[32];
} t_tagitemex;

/* Tag definition (304 bytes) for inserting tags; the server's per-tag
 * result comes back in `result` (byte 296). */
typedef struct t_tagdef {
    char name[80];
    char dbname[16];
    char dbtagname[80];
    char desc[80];
    char unit[16];
    int32_t id; /* 0: the server chooses */
    int16_t type;
    int16_t reserved1;
    int32_t flag;
    float lowlimit;
    float highlimit;
    int32_t archive; /* 1 when history is kept */
    int16_t result;
    uint8_t reserved2[6];
} t_tagdef;

/* ---- Functions --------------------------------------------------------- */

/* This library's product version, major << 24 | minor << 16 | build << 8 |
 * revision. */
QVT_API int32_t QVT_GetVersion(void);

/* The GBK message of a result code. With a buffer of at least the message
 * length + 1 bytes: copies the message and its NUL, *length = message length,
 * result 0. Otherwise *length = message length + 1 and result 194. */
QVT_API int32_t QVTGetErrorMessage(uint32_t code, char* buffer, uint32_t* length);

#ifdef __cplusplus
}
#endif
#endif
