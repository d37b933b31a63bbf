/* journal: timestamped, levelled log records and hex dumps appended to a log
 * file shared between processes. */
#ifndef JOURNAL_H
#define JOURNAL_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* Levels: a record is written when its level is at most the threshold given
 * to open. */
#define LOG_INFO 1  /* "[INFO]"  */
#define LOG_ERROR 2 /* "[ERROR]" */
#define LOG_DEBUG 3 /* "[DEBUG]" */

/* The logger table. Texts are GBK (code page 936); the W entries take
 * UTF-16 texts and convert them. File, function and title texts may be null;
 * a line of 0 means no line.
 *
 * open    0 when the log is open (or one was already open: it stays), 8 out
 *         of memory, -1 when the log's directory could not be created (only
 *         one level is created), 206 when the path is so long that its mutex
 *         name ("Global\" + path with '\' turned into '-') would exceed 259
 *         characters, the errno value of a failed file open, or 1359 when
 *         a fault inside the library stopped it (named on stderr).
 * print   formats the message (at most 4,095 characters; a longer one is
 *         dropped) and writes one record.
 *         Each record is appended with one write, under a lock of the log
 *         file itself shared by every process that writes it.
 * dump    writes one record with the bytes in hex, 32 a line.
 * dumpRaw as dump, without the record header.
 * The results of every entry but open carry no meaning. */
typedef struct LOG_OPS {
    int32_t (*open)(int32_t threshold, const char* path, const char* tag);
    int32_t (*close)(void);
    int32_t (*print)(int32_t level, const char* file, const char* function, int32_t line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    int32_t (*dump)(int32_t level, const char* file, const char* function, int32_t line, const char* title,
                    const uint8_t* bytes, int32_t count);
    int32_t (*dumpRaw)(int32_t level, const uint8_t* bytes, int32_t count);
    int32_t (*openW)(int32_t threshold, const char16_t* path, const char16_t* tag);
    /* The format is UTF-16; in it %s and %c take UTF-16 strings and
     * characters, %hs a GBK string (the wide printf conventions callers of
     * this interface expect). */
    int32_t (*printW)(int32_t level, const char16_t* file, const char16_t* function, int32_t line,
                      const char16_t* format, ...);
    int32_t (*dumpW)(int32_t level, const char16_t* file, const char16_t* function, int32_t line,
                     const char16_t* title, const uint8_t* bytes, int32_t count);
} LOG_OPS;

/* Stores the table in *ops and returns 0; 87 when ops is null. Any log the
 * process had open is no longer written to. */
int32_t LOG_Get(const LOG_OPS** ops);

#ifdef __cplusplus
}
#endif
#endif
