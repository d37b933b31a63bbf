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

/* ---- Handles ------------------------------------------------------------
 * A handle is one client object (CQvtApi); a stream belongs to a handle.
 * Names passed as "80-byte names" are `count` consecutive 80-byte fields
 * (pass `names[0]` of a `char names[N][80]`); only their first 79 bytes
 * count. Names passed as texts are NUL-terminated and must not exceed 79
 * bytes. Every function returns a result code (0 = success) unless it
 * returns a handle or the version. */
#define QVT_NAME_SIZE 80

#ifdef __cplusplus
}
class CQvtApi;
class CRPCStream;
typedef CQvtApi* QVT_HANDLE;
typedef CRPCStream* QVT_STREAM;
extern "C" {
#else
typedef struct CQvtApi* QVT_HANDLE;
typedef struct CRPCStream* QVT_STREAM;
#endif

/* Receives the records of a tag query, up to 1000 at a time. */
typedef void (*QVT_QUERY_CALLBACK)(t_tagitem* items, int32_t count, void* user);

/* ---- Handle and connection (all families) ------------------------------ */

QVT_API QVT_HANDLE QVT_Open(const t_serveritem* servers, int32_t count);
QVT_API QVT_HANDLE QVT_Open2(const char* ip, int32_t port, const char* user, const char* password, int32_t group);
QVT_API QVT_HANDLE QVTCreate(const char* const* ips, const char* const* users, const char* const* passwords,
                             const int16_t* ports, int32_t count);
QVT_API QVT_HANDLE QVTCreate2(const char* ip, const char* user, const char* password, int32_t port, int32_t group);
QVT_API int32_t QVT_Connect(QVT_HANDLE handle);
QVT_API int32_t QVTConnect(QVT_HANDLE handle);
QVT_API int32_t QVT_DisConnect(QVT_HANDLE handle);
QVT_API int32_t QVTDisConnect(QVT_HANDLE handle);
QVT_API int32_t QVT_IsConnect(QVT_HANDLE handle);
QVT_API int32_t QVTIsConnect(QVT_HANDLE handle, int32_t* connected);
QVT_API int32_t QVT_Close(QVT_HANDLE handle);
QVT_API int32_t QVTDestroy(QVT_HANDLE handle);
QVT_API int32_t QVT_SendIdel(QVT_HANDLE handle, int32_t* value);
QVT_API int32_t QVT_GetSvrConInfo(QVT_HANDLE handle, t_serveritem* server, int32_t* value);
/* ip: a buffer of at least 16 bytes. */
QVT_API int32_t QVTGetSvrConInfo(QVT_HANDLE handle, char* ip, int32_t* value);
QVT_API int32_t QVT_GetServerInfo(QVT_HANDLE handle, t_serverinfo* info);
QVT_API int32_t QVTGetServerInfo(QVT_HANDLE handle, int32_t* version, int32_t* curtime, int32_t* starttime,
                                 int32_t* connections, int32_t* tags, float* cpu, int32_t* handles, int32_t* threads,
                                 int32_t* memory, int32_t* memorypeak, int32_t* virtualmemory, int32_t* virtualpeak);
/* count: in the capacity of servers, out the number copied. */
QVT_API int32_t QVT_GetGroups(QVT_HANDLE handle, t_serveritem* servers, int32_t* count);
QVT_API int32_t QVT_SetGroups(QVT_HANDLE handle, const t_serveritem* servers, int32_t count);
/* size: in the buffer size, out the text length. */
QVT_API int32_t QVT_GetQualityName(QVT_HANDLE handle, const char* tagname, int16_t quality, char* buffer,
                                   int32_t* size);
QVT_API int32_t QVTGetQualityName(QVT_HANDLE handle, const char* tagname, int16_t quality, char* buffer,
                                  int32_t* size);

/* ---- Record family ----------------------------------------------------- */

QVT_API int32_t QVT_GetTagAttr(QVT_HANDLE handle, t_tagitem* items, int32_t count);
QVT_API int32_t QVT_GetTagAttrEx(QVT_HANDLE handle, const char* names, t_tagitemex* items, int16_t* errors,
                                 int32_t count);
QVT_API int32_t QVT_QueryTag(QVT_HANDLE handle, const char* namePattern, const char* descPattern, int32_t dataType,
                             QVT_QUERY_CALLBACK callback, void* user);
QVT_API int32_t QVT_QueryTag2(QVT_HANDLE handle, const char* namePattern, const char* descPattern, int32_t dataType,
                              int32_t tagType, QVT_QUERY_CALLBACK callback, void* user);
/* capacity: in the size of items, out the number copied; position: in/out
 * as the server defines it; total: out. Needs server version 9856. */
QVT_API int32_t QVT_TagSearch(QVT_HANDLE handle, const char* pattern1, const char* pattern2, const char* pattern3,
                              int32_t arg1, int32_t arg2, t_tagitem* items, int32_t* capacity, int32_t* position,
                              int32_t* total);
QVT_API int32_t QVT_InsertTags(QVT_HANDLE handle, t_tagdef* tags, int32_t count, int32_t flag);
QVT_API int32_t QVT_DeleteTags(QVT_HANDLE handle, const char* names, int32_t count, int16_t* results);
QVT_API int32_t QVT_InportTags(QVT_HANDLE handle, const void* bytes, int32_t length, int32_t flag);
QVT_API int32_t QVT_GetSnapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t QVT_WriteReal(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t QVT_WriteHis(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t QVT_WriteRealStr(QVT_HANDLE handle, const char* tagname, const t_value* value);
QVT_API int32_t QVT_WriteHisStr(QVT_HANDLE handle, const char* tagname, const t_value* value);
QVT_API int32_t QVT_WriteRealBlob(QVT_HANDLE handle, const char* tagname, const t_value* value);
QVT_API int32_t QVT_WriteHisBlob(QVT_HANDLE handle, const char* tagname, const t_value* value);
/* *value points into the handle's result slot: valid until the next read of
 * the same kind or the close of the handle; never freed by the caller. */
QVT_API int32_t QVT_GetRealStr(QVT_HANDLE handle, const char* tagname, t_value** value);
QVT_API int32_t QVT_GetRealBlob(QVT_HANDLE handle, const char* tagname, t_value** value);
QVT_API int32_t QVT_GetHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, t_value** value);
QVT_API int32_t QVT_GetHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, t_value** value);
QVT_API int32_t QVT_GetHisVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                              int32_t type, t_value* values, int32_t capacity, int32_t* count);
QVT_API int32_t QVT_GetHisValFilter(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end,
                                    int32_t interval, int32_t type, const char* filter, t_value* values,
                                    int32_t capacity, int32_t* count);
QVT_API int32_t QVT_GetSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                              int32_t summaryType, t_value* values, int32_t capacity, int32_t* count);
QVT_API int32_t QVT_GetDiSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                                int32_t value, int32_t* counts, int32_t* times, int32_t size, int32_t* number);
QVT_API int32_t QVTGetDiSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                               int32_t value, int32_t* counts, int32_t* times, int32_t size, int32_t* number);
QVT_API int32_t QVT_GetMultiPointHisVal(QVT_HANDLE handle, int32_t readType, const char* names, const int32_t* times,
                                        t_value* values, int32_t count);
QVT_API int32_t QVT_DelHis(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end);
QVT_API int32_t QVTDelHis(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end);
QVT_API int32_t QVT_DelHis2(QVT_HANDLE handle, const char* names, const int32_t* times, int16_t* results,
                            int32_t count);
QVT_API int32_t QVT_WriteSoe(QVT_HANDLE handle, const t_soeitem* item);
/* *item points into the handle's SOE slot (as for QVT_GetRealStr). */
QVT_API int32_t QVT_GetSoe(QVT_HANDLE handle, int32_t time, int32_t milliseconds, const char* source,
                           const char* device, int32_t classid, int32_t mode, t_soeitem** item);
QVT_API int32_t QVT_DelSoe(QVT_HANDLE handle, int32_t startTime, int32_t startMs, int32_t endTime, int32_t endMs,
                           const char* source, const char* device, int32_t classid);
QVT_API int32_t QVT_DDSWrite(QVT_HANDLE handle, int32_t flag, const void* bytes, int32_t length, int16_t* results,
                             int32_t capacity, int32_t* count);

/* ---- Parallel-array family ----------------------------------------------
 * Attribute outputs are buffers of 80 bytes (name, database tag name,
 * description) and 16 bytes (database name, unit); any may be null. */

QVT_API int32_t QVTGetTagAttr(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc, char* unit,
                              int32_t* id, int16_t* type, int16_t* error, int32_t* flag);
QVT_API int32_t QVTGetTagAttrFromQvt(QVT_HANDLE handle, char** names, char** dbnames, char** dbtagnames, char** descs,
                                     char** units, int32_t* ids, int16_t* types, int16_t* errors, int32_t* flags,
                                     int32_t count);
QVT_API int32_t QVTQueryTagFromQvt(QVT_HANDLE handle, const char* namePattern, const char* descPattern,
                                   int32_t dataType, int32_t* count);
QVT_API int32_t QVTQueryTagFromQvt2(QVT_HANDLE handle, const char* namePattern, const char* descPattern,
                                    int32_t dataType, int32_t tagType, int32_t* count);
QVT_API int32_t QVTEnumTagAttr(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc, char* unit,
                               int32_t* id, int16_t* type, int16_t* error, int32_t* flag, int32_t index);
QVT_API int32_t QVTTagSearch(QVT_HANDLE handle, const char* pattern1, const char* pattern2, const char* pattern3,
                             int32_t arg1, int32_t arg2, int32_t* count, int32_t* position, int32_t* total);
QVT_API int32_t QVTGetTagSearchResult(QVT_HANDLE handle, char* name, char* dbname, char* dbtagname, char* desc,
                                      char* unit, int32_t* id, int16_t* type, int16_t* error, int32_t* flag,
                                      int32_t index);
QVT_API int32_t QVTGetSnapshot(QVT_HANDLE handle, const char* const* names, int32_t* times, int16_t* qualities,
                               double* dvalues, int32_t* ivalues, int32_t* types, int16_t* errors, int32_t count);
QVT_API int32_t QVTWriteSnapshot(QVT_HANDLE handle, const char* const* names, const int32_t* times,
                                 const int16_t* qualities, const double* dvalues, const int32_t* ivalues,
                                 const int32_t* types, int16_t* errors, int32_t count);
QVT_API int32_t QVTWriteHis(QVT_HANDLE handle, const char* const* names, const int32_t* times,
                            const int16_t* qualities, const double* dvalues, const int32_t* ivalues,
                            const int32_t* types, int16_t* errors, int32_t count);
QVT_API int32_t QVTGetSnapshotStr(QVT_HANDLE handle, const char* tagname, int32_t* time, int16_t* quality,
                                  char* buffer, int32_t size, int32_t* length);
QVT_API int32_t QVTGetSnapshotBlob(QVT_HANDLE handle, const char* tagname, int32_t* time, int16_t* quality,
                                   void* buffer, int32_t size, int32_t* length);
QVT_API int32_t QVTGetHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, int32_t* timeOut,
                             int16_t* quality, char* buffer, int32_t size, int32_t* length);
QVT_API int32_t QVTGetHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, int32_t* timeOut,
                              int16_t* quality, void* buffer, int32_t size, int32_t* length);
QVT_API int32_t QVTWriteSnapshotStr(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                    const char* text);
QVT_API int32_t QVTWriteHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                               const char* text);
QVT_API int32_t QVTWriteSnapshotBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                     const void* bytes, int32_t length);
QVT_API int32_t QVTWriteHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int16_t quality,
                                const void* bytes, int32_t length);
QVT_API int32_t QVTGetHisVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                             int32_t type, double* dvalues, int32_t* ivalues, int32_t* times, int16_t* qualities,
                             int32_t capacity, int32_t* valueType, int32_t* count);
QVT_API int32_t QVTGetHisValFilter(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end,
                                   int32_t interval, int32_t type, const char* filter, double* dvalues,
                                   int32_t* ivalues, int32_t* times, int16_t* qualities, int32_t capacity,
                                   int32_t* valueType, int32_t* count);
QVT_API int32_t QVTGetSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                             int32_t summaryType, int32_t* times, int16_t* qualities, double* dvalues,
                             int32_t* ivalues, int32_t capacity, int32_t* valueType, int32_t* count);
/* times: in the times asked for, out the times of the values found. */
QVT_API int32_t QVTGetMultiPointHisVal(QVT_HANDLE handle, int32_t readType, const char* const* names, int32_t* times,
                                       int32_t* types, double* dvalues, int32_t* ivalues, int16_t* qualities,
                                       int16_t* errors, int32_t count);
QVT_API int32_t QVTDelHis2(QVT_HANDLE handle, const char* const* names, const int32_t* times, int16_t* results,
                           int32_t count);

/* ---- Name-based family --------------------------------------------------- */

QVT_API int32_t qvt_get_snapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t qvt_write_snapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t qvt_write_history(QVT_HANDLE handle, const char* names, t_value* values, int32_t count);
QVT_API int32_t qvt_write_single_history(QVT_HANDLE handle, const char* tagname, t_value* values, int32_t count);
/* count: in the capacity of values, out the number read. */
QVT_API int32_t qvt_get_history(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                                int32_t type, t_value* values, int32_t* count);
QVT_API int32_t qvt_get_history_section(QVT_HANDLE handle, int32_t readType, const char* names, const int32_t* times,
                                        t_value* values, int32_t count);
QVT_API int32_t qvt_delete_history(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end);
QVT_API int32_t qvt_delete_history2(QVT_HANDLE handle, const char* names, const int32_t* times, int16_t* results,
                                    int32_t count);
QVT_API int32_t qvt_get_property(QVT_HANDLE handle, const char* name, void* value, int32_t size);
QVT_API int32_t qvt_set_property(QVT_HANDLE handle, const char* name, void* value, int32_t size);
/* The generic call: create a stream, write the arguments, call, read the
 * results; qvt_rpc_clear before writing the arguments of the next call. */
QVT_API int32_t qvt_rpc_create(QVT_HANDLE handle, QVT_STREAM* stream);
QVT_API int32_t qvt_rpc_destroy(QVT_STREAM stream);
QVT_API int32_t qvt_rpc_call(QVT_STREAM stream, const char* name);
QVT_API int32_t qvt_rpc_clear(QVT_STREAM stream);
QVT_API int32_t qvt_rpc_size(QVT_STREAM stream, int32_t* size);
QVT_API int32_t qvt_rpc_position(QVT_STREAM stream, int32_t* position);
/* origin: 0 start, 1 current position, 2 end. */
QVT_API int32_t qvt_rpc_seek(QVT_STREAM stream, int32_t offset, int32_t origin);
QVT_API int32_t qvt_rpc_write(QVT_STREAM stream, const void* bytes, int32_t length);
/* length: in the buffer size, out the bytes read. */
QVT_API int32_t qvt_rpc_read(QVT_STREAM stream, void* buffer, int32_t* length);

#ifdef __cplusplus
}
#endif
#endif
