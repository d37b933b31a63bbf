/* A program of someone who installed signworks: built once with pkg-config
 * and once with find_package(signworks), against the installed headers and
 * libraries only.
 *   consumer LOGFILE   prints the plantlink version, writes one record */
#include <stdio.h>

#include "journal.h"
#include "qvtapi.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: consumer LOGFILE\n");
        return 2;
    }
    const LOG_OPS* log = NULL;
    if (LOG_Get(&log) != 0 || log == NULL) {
        fprintf(stderr, "LOG_Get failed\n");
        return 1;
    }
    if (log->open(LOG_INFO, argv[1], "CONSUMER") != 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const int32_t version = QVT_GetVersion();
    log->print(LOG_INFO, NULL, NULL, 0, "plantlink version %d", (int)version);
    log->close();
    printf("plantlink version %d\n", (int)version);
    return 0;
}
