/* late_bound_snapshot: the automation client called by member name through
 * the C interface, as a binding of another language does: open, connect,
 * read the current values of the tags named on the command line.
 *
 *   late_bound_snapshot HOST PORT USER TAG...
 *
 * The password is taken from QVT_PASSWORD (empty when unset). Texts are
 * UTF-8. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>

#include "qvtauto.h"

/* Calls a member by name; reports a failing status. */
static int call(QVT_OBJECT* object, const char* member, QVT_VARIANT* args, int32_t count, QVT_VARIANT* result) {
    int32_t id = 0;
    int32_t status = qvt_obj_id_of_name(object, member, &id);
    if (status == QVT_S_OK) status = qvt_obj_invoke(object, id, QVT_INVOKE_METHOD, args, count, result);
    if (status != QVT_S_OK) fprintf(stderr, "%s: %s\n", member, qvt_status_name(status));
    return status == QVT_S_OK;
}

static void setInt(QVT_VARIANT* v, int32_t x) {
    qvt_variant_clear(v);
    v->vt = QVT_VT_I4;
    v->u.i4 = x;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: late_bound_snapshot HOST PORT USER TAG...\n");
        return 2;
    }
    /* A program that holds a password writes no core image of itself. */
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const char* password = getenv("QVT_PASSWORD");
    QVT_OBJECT* client = NULL;
    if (qvt_obj_create("PLANTLINK.QvtClient", &client) != QVT_S_OK) return 1;

    QVT_VARIANT args[5], result;
    for (int i = 0; i < 5; ++i) qvt_variant_init(&args[i]);
    qvt_variant_init(&result);
    int ok = 0;

    qvt_variant_set_text(&args[0], argv[1]);
    setInt(&args[1], atoi(argv[2]));
    qvt_variant_set_text(&args[2], argv[3]);
    qvt_variant_set_text(&args[3], password ? password : "");
    args[4].vt = QVT_VT_BOOL;
    args[4].u.boolean = 0;
    if (!call(client, "GroupOpen", args, 5, NULL)) goto done;
    if (!call(client, "Connect", NULL, 0, &result)) goto done;
    if (!result.u.boolean) {
        fprintf(stderr, "cannot connect to %s:%s\n", argv[1], argv[2]);
        goto done;
    }

    /* GetSnapshot(n, names, out values) -> result code */
    for (int i = 0; i < 5; ++i) qvt_variant_clear(&args[i]);
    const int32_t n = argc - 4;
    setInt(&args[0], n);
    qvt_variant_set_array(&args[1], QVT_VT_TEXT_ARRAY, argv + 4, n);
    if (!call(client, "GetSnapshot", args, 3, &result)) goto done;
    if (result.u.i4 != 0) {
        fprintf(stderr, "GetSnapshot: result %d\n", (int)result.u.i4);
        goto done;
    }
    QVT_OBJECT* values = args[2].u.object;
    for (int32_t i = 0; i < n; ++i) {
        QVT_VARIANT index[2], text, code;
        qvt_variant_init(&index[0]);
        qvt_variant_init(&index[1]);
        qvt_variant_init(&text);
        qvt_variant_init(&code);
        setInt(&index[0], i);
        /* GetErrorCode(index) and GetValueString(index) */
        if (call(values, "GetErrorCode", index, 1, &code) && code.u.i2 != 0) {
            setInt(&index[1], code.u.i2);
            call(client, "GetErrorMessage", &index[1], 1, &text);
            fprintf(stderr, "%s: error %d %s\n", argv[4 + i], (int)code.u.i2, text.u.text ? text.u.text : "");
        } else if (call(values, "GetValueString", index, 1, &text)) {
            printf("%-24s %s\n", argv[4 + i], text.u.text ? text.u.text : "");
        }
        qvt_variant_clear(&index[0]);
        qvt_variant_clear(&index[1]);
        qvt_variant_clear(&text);
        qvt_variant_clear(&code);
    }
    ok = 1;

done:
    for (int i = 0; i < 5; ++i) qvt_variant_clear(&args[i]);
    qvt_variant_clear(&result);
    qvt_obj_release(client);
    return ok ? 0 : 1;
}
