/* read_snapshots: connects to a tagserver and prints the current values of
 * the tags named on the command line.
 *
 *   read_snapshots HOST PORT USER TAG...
 *
 * The password is taken from the environment variable QVT_PASSWORD (empty
 * when unset), so that it never shows in a process list. */
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>

#include "qvtapi.h"

/* Prints the message of a result code in the terminal's encoding (the
 * library's messages are GBK). */
static void printError(const char* what, int32_t code) {
    char gbk[128];
    uint32_t length = sizeof gbk;
    char text[256] = "";
    if (QVTGetErrorMessage((uint32_t)code, gbk, &length) == 0) {
        iconv_t cd = iconv_open(nl_langinfo(CODESET), "CP936");
        if (cd != (iconv_t)-1) {
            char* in = gbk;
            char* out = text;
            size_t inLeft = length, outLeft = sizeof text - 1;
            if (iconv(cd, &in, &inLeft, &out, &outLeft) != (size_t)-1) *out = 0;
            else text[0] = 0;
            iconv_close(cd);
        }
    }
    fprintf(stderr, "%s: error %d %s\n", what, (int)code, text);
}

static void printValue(const char* name, const t_value* v) {
    if (v->error != 0) {
        printError(name, v->error);
        return;
    }
    printf("%-24s time %d quality %d  ", name, (int)v->time, (int)v->quality);
    switch (v->type) {
    case dtDigital:
    case dtInt32: printf("%d\n", (int)v->value.i32); break;
    case dtInt64: printf("%lld\n", (long long)v->value.i64); break;
    case dtFloat32: printf("%f\n", (double)v->value.f32); break;
    case dtFloat64: printf("%f\n", v->value.f64); break;
    default: printf("(type %d: read with QVT_GetRealStr / QVT_GetRealBlob)\n", (int)v->type); break;
    }
}

int main(int argc, char** argv) {
    setlocale(LC_ALL, "");
    if (argc < 5) {
        fprintf(stderr, "usage: %s HOST PORT USER TAG...\n", argv[0]);
        return 2;
    }
    /* A program that holds a password writes no core image of itself. */
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const char* password = getenv("QVT_PASSWORD");
    QVT_HANDLE handle = QVT_Open2(argv[1], atoi(argv[2]), argv[3], password ? password : "", 0);
    if (handle == NULL) {
        fprintf(stderr, "bad server address\n");
        return 2;
    }
    int32_t rc = QVT_Connect(handle);
    if (rc != 0) {
        printError("connect", rc);
        QVT_Close(handle);
        return 1;
    }

    const int count = argc - 4;
    char(*names)[QVT_NAME_SIZE] = calloc((size_t)count, QVT_NAME_SIZE);
    t_value* values = calloc((size_t)count, sizeof(t_value));
    if (names == NULL || values == NULL) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    for (int i = 0; i < count; ++i) strncpy(names[i], argv[4 + i], QVT_NAME_SIZE - 1);

    rc = QVT_GetSnapshot(handle, names[0], values, count);
    if (rc != 0) {
        printError("snapshot", rc);
    } else {
        for (int i = 0; i < count; ++i) printValue(names[i], &values[i]);
    }
    free(values);
    free(names);
    QVT_Close(handle);
    return rc == 0 ? 0 : 1;
}
