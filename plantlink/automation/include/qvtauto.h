/* plantlink automation objects for any language with a C foreign-function
 * interface.
 *
 * The classes QvtClient, QvtVersion, QvtServerInfo, QvtTagItem, QvtTagItems,
 * QvtValues, QvtValue, QvtSOE and QvtConnectArg are reference-counted objects
 * created by program id or class id. Their members are called late-bound:
 * name -> member id (qvt_obj_id_of_name, case-insensitive), then
 * qvt_obj_invoke with variant arguments. Texts are UTF-8 throughout.
 *
 * Calling a member: `args` holds one variant per argument except the last
 * output, in the member's order. Inputs are set by the caller; outputs must
 * be passed empty (qvt_variant_init) and are filled by the member; arrays the
 * member fills in place (DeleteHistory2's results, GetDigitalSummary's counts
 * and times) are passed holding an array of the needed size. The member's last
 * output (its return value; for members with a result code, that code) lands
 * in `*result`. Every filled variant is the caller's: qvt_variant_clear it.
 *
 * Threads: an object may be shared between threads. Each qvt_obj_invoke holds
 * the call lock of the object and of every object among its arguments, so
 * calls on one object (a client among them) run one after another.
 *
 * All functions return a status (QVT_S_OK or one of the QVT_E_... / QVT_DISP_E_
 * codes below) unless they say otherwise. */
#ifndef PLANTLINK_QVTAUTO_H
#define PLANTLINK_QVTAUTO_H

#include <stddef.h>
#include <stdint.h>

#include "qvtapi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes ----------------------------------------------------- */

#define QVT_S_OK ((int32_t)0)
#define QVT_E_FAIL ((int32_t)0x80004005u)
#define QVT_E_INVALIDARG ((int32_t)0x80070057u)
#define QVT_E_OUTOFMEMORY ((int32_t)0x8007000Eu)
#define QVT_E_NOINTERFACE ((int32_t)0x80004002u)
#define QVT_E_CLASSNOTAVAILABLE ((int32_t)0x80040111u) /* no class of that id or program id */
#define QVT_DISP_E_MEMBERNOTFOUND ((int32_t)0x80020003u) /* unknown member id or call kind */
#define QVT_DISP_E_UNKNOWNNAME ((int32_t)0x80020006u)    /* unknown member name */
#define QVT_DISP_E_TYPEMISMATCH ((int32_t)0x80020005u)   /* an argument of the wrong type */
#define QVT_DISP_E_BADPARAMCOUNT ((int32_t)0x8002000Eu)  /* wrong number of arguments */

/* The name of a status ("S_OK", "E_INVALIDARG", "DISP_E_TYPEMISMATCH", ...);
 * "UNKNOWN_STATUS" for any other value. Never null. */
QVT_API const char* qvt_status_name(int32_t status);

/* ---- Identifiers -------------------------------------------------------- */

typedef struct QVT_GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} QVT_GUID;

/* "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional) -> guid. */
QVT_API int32_t qvt_guid_parse(const char* text, QVT_GUID* guid);
/* guid -> "{...}" in upper case; buffer of at least 39 bytes. */
QVT_API int32_t qvt_guid_format(const QVT_GUID* guid, char* buffer, size_t size);

/* ---- Variants ----------------------------------------------------------- */

enum QvtVariantType {
    QVT_VT_EMPTY = 0,
    QVT_VT_BOOL = 1,
    QVT_VT_I2 = 2,
    QVT_VT_I4 = 3,
    QVT_VT_I8 = 4,
    QVT_VT_R4 = 5,
    QVT_VT_R8 = 6,
    QVT_VT_TEXT = 7,       /* u.text: UTF-8, NUL-terminated; null is a null text */
    QVT_VT_OBJECT = 8,     /* u.object: one reference; null is a null object */
    QVT_VT_BYTES = 9,      /* u.array: count bytes */
    QVT_VT_TEXT_ARRAY = 10, /* u.array: count char* (each may be null) */
    QVT_VT_I2_ARRAY = 11,  /* u.array: count int16_t */
    QVT_VT_I4_ARRAY = 12   /* u.array: count int32_t */
};

typedef struct QVT_OBJECT QVT_OBJECT;

typedef struct QVT_VARIANT {
    uint16_t vt; /* QvtVariantType */
    uint16_t reserved1;
    uint32_t reserved2;
    union {
        int16_t boolean; /* 0 false, any other value true */
        int16_t i2;
        int32_t i4;
        int64_t i8;
        float r4;
        double r8;
        char* text;
        QVT_OBJECT* object;
        struct {
            int32_t count;
            void* items;
        } array;
    } u;
} QVT_VARIANT;

/* Memory of texts, arrays and the buffers of GetBlob and GetBinArgs. */
QVT_API void* qvt_mem_alloc(size_t size);
QVT_API void qvt_mem_free(void* memory);

QVT_API void qvt_variant_init(QVT_VARIANT* v);
/* Frees what the variant owns (texts, arrays, a reference) and empties it. */
QVT_API int32_t qvt_variant_clear(QVT_VARIANT* v);
/* Deep copy; `to` is cleared first. */
QVT_API int32_t qvt_variant_copy(QVT_VARIANT* to, const QVT_VARIANT* from);
QVT_API int32_t qvt_variant_set_text(QVT_VARIANT* v, const char* utf8);
/* An array variant (bytes, texts, int16, int32) of count items copied from
 * `items` (null: zero-filled, texts null). */
QVT_API int32_t qvt_variant_set_array(QVT_VARIANT* v, uint16_t vt, const void* items, int32_t count);

/* ---- Objects ------------------------------------------------------------ */

/* A new object by program id ("PLANTLINK.QvtClient", versioned or not) or
 * class id text ("{...}"); *object holds one reference. */
QVT_API int32_t qvt_obj_create(const char* classOrProgId, QVT_OBJECT** object);
/* A new object by class id, asked for an interface (null iid: the class's
 * own interface). */
QVT_API int32_t qvt_obj_create_guid(const QVT_GUID* clsid, const QVT_GUID* iid, QVT_OBJECT** object);
QVT_API int32_t qvt_obj_query(QVT_OBJECT* object, const QVT_GUID* iid, QVT_OBJECT** result);
/* The new reference count (0 for a null object). */
QVT_API uint32_t qvt_obj_addref(QVT_OBJECT* object);
QVT_API uint32_t qvt_obj_release(QVT_OBJECT* object);
/* The class id and the name of the object's class ("QvtValue"). */
QVT_API int32_t qvt_obj_class(QVT_OBJECT* object, QVT_GUID* clsid, const char** name);

/* Call kinds of qvt_obj_invoke and of QVT_MEMBER_INFO.kind. */
#define QVT_INVOKE_METHOD 1
#define QVT_INVOKE_PROPERTYGET 2
#define QVT_INVOKE_PROPERTYPUT 4

QVT_API int32_t qvt_obj_id_of_name(QVT_OBJECT* object, const char* name, int32_t* id);
/* kind: QVT_INVOKE_... ; a property get may also be invoked as a method.
 * result may be null when the member returns nothing. */
QVT_API int32_t qvt_obj_invoke(QVT_OBJECT* object, int32_t id, int32_t kind, QVT_VARIANT* args, int32_t count,
                               QVT_VARIANT* result);

/* ---- Type information --------------------------------------------------- */

#define QVT_PARAM_IN 1
#define QVT_PARAM_OUT 2
#define QVT_PARAM_INOUT 3    /* an array the member fills in place */
#define QVT_PARAM_RETVAL 4   /* the last output: the result of qvt_obj_invoke */

typedef struct QVT_PARAM_INFO {
    const char* name;
    uint16_t vt;
    uint16_t direction;
    const char* objectType; /* interface name for QVT_VT_OBJECT, else null */
} QVT_PARAM_INFO;

typedef struct QVT_MEMBER_INFO {
    int32_t id;
    int32_t kind;
    const char* name;
    int32_t paramCount;
    const QVT_PARAM_INFO* params; /* static data of the library */
} QVT_MEMBER_INFO;

QVT_API int32_t qvt_obj_member_count(QVT_OBJECT* object, int32_t* count);
QVT_API int32_t qvt_obj_member_info(QVT_OBJECT* object, int32_t index, QVT_MEMBER_INFO* info);

/* The value records of a QvtValues object (Count of them), for reading many
 * values without a call per value. Valid until the object changes or is
 * released: for an object no other thread calls meanwhile. */
QVT_API int32_t qvt_obj_values_data(QVT_OBJECT* object, const t_value** records, int32_t* count);

/* The same records handed to `visit` while the object's call lock is held,
 * so that no call from another thread changes them meanwhile; its result is
 * the result. The visitor must not call into the same object. */
typedef int32_t (*QVT_VALUES_VISITOR)(void* context, const t_value* records, int32_t count);
QVT_API int32_t qvt_obj_values_visit(QVT_OBJECT* object, QVT_VALUES_VISITOR visit, void* context);

/* ---- Registration ------------------------------------------------------- */

/* Writes the class registry file at `path`: every class's class id, program
 * ids, description, threading model and `library` (null: the path of this
 * library as loaded). */
QVT_API int32_t qvt_register(const char* path, const char* library);
/* Removes a registry file written by qvt_register; E_FAIL for any other file. */
QVT_API int32_t qvt_unregister(const char* path);

/* ---- Fixed identifiers ---------------------------------------------------- */

#define QVT_GUID_LITERAL(a, b, c, d0, d1, d2, d3, d4, d5, d6, d7) \
    { a, b, c, { d0, d1, d2, d3, d4, d5, d6, d7 } }

/* Type library {7ADB29AB-5868-4D3C-B132-71B9ECADBA2B}, version 1.0 */
static const QVT_GUID LIBID_QVTAPILib =
    QVT_GUID_LITERAL(0x7ADB29ABu, 0x5868, 0x4D3C, 0xB1, 0x32, 0x71, 0xB9, 0xEC, 0xAD, 0xBA, 0x2B);
static const QVT_GUID IID_QvtUnknown =
    QVT_GUID_LITERAL(0x3CA6A512u, 0x4619, 0x4212, 0x98, 0xA7, 0xA3, 0x6C, 0x2A, 0x0F, 0x8D, 0xE9);
static const QVT_GUID IID_QvtDispatch =
    QVT_GUID_LITERAL(0xE471DE2Du, 0xB4E8, 0x466F, 0x8B, 0xAF, 0xAE, 0x24, 0xD8, 0xED, 0x5F, 0x3D);
static const QVT_GUID IID_IQvtClient =
    QVT_GUID_LITERAL(0xDDFAA682u, 0x1A64, 0x46C1, 0x8F, 0x37, 0x34, 0x0B, 0x0A, 0xF4, 0x6C, 0xCF);
static const QVT_GUID CLSID_QvtClient =
    QVT_GUID_LITERAL(0x9257B916u, 0x9958, 0x4173, 0x95, 0x59, 0x27, 0xFF, 0x64, 0xE8, 0xED, 0x70);
static const QVT_GUID DIID__IQvtClientEvents =
    QVT_GUID_LITERAL(0xB845349Fu, 0xE562, 0x49CD, 0x8C, 0xF1, 0x63, 0x84, 0x8D, 0xBC, 0x49, 0xDE);
static const QVT_GUID IID_IQvtVersion =
    QVT_GUID_LITERAL(0x009CB7BBu, 0x62E9, 0x4A63, 0xA4, 0x66, 0xE7, 0xDE, 0x29, 0x89, 0x2C, 0x1D);
static const QVT_GUID CLSID_QvtVersion =
    QVT_GUID_LITERAL(0x62BE4055u, 0xE671, 0x4125, 0x92, 0x47, 0xE8, 0x83, 0x87, 0x84, 0x99, 0x43);
static const QVT_GUID IID_IQvtServerInfo =
    QVT_GUID_LITERAL(0xB9E4675Cu, 0xBFE7, 0x40C8, 0x9C, 0x28, 0x40, 0x3C, 0x7F, 0x0D, 0xA3, 0x4F);
static const QVT_GUID CLSID_QvtServerInfo =
    QVT_GUID_LITERAL(0x6F3C6B09u, 0x24AE, 0x4ECA, 0x81, 0xC3, 0xA5, 0xFF, 0xF4, 0x88, 0x87, 0xF1);
static const QVT_GUID IID_IQvtTagItem =
    QVT_GUID_LITERAL(0x4877718Eu, 0xAD7D, 0x4615, 0x9A, 0x0B, 0x65, 0xF6, 0xA6, 0xA8, 0x52, 0xD0);
static const QVT_GUID CLSID_QvtTagItem =
    QVT_GUID_LITERAL(0xB1612B82u, 0xA1B3, 0x4E24, 0xAF, 0xE1, 0x3A, 0x59, 0x94, 0x56, 0xD3, 0xBB);
static const QVT_GUID IID_IQvtTagItems =
    QVT_GUID_LITERAL(0xC188C1DFu, 0xAB19, 0x4A55, 0x93, 0x11, 0x18, 0xB8, 0xAE, 0x71, 0x48, 0x96);
static const QVT_GUID CLSID_QvtTagItems =
    QVT_GUID_LITERAL(0xCAFDE5C8u, 0x31D8, 0x4C21, 0x92, 0x42, 0xB0, 0x71, 0x15, 0xAE, 0x08, 0xA4);
static const QVT_GUID IID_IQvtValues =
    QVT_GUID_LITERAL(0x66CCF49Au, 0xFA97, 0x487F, 0x95, 0x0B, 0xDF, 0xA1, 0x6E, 0x12, 0xCD, 0xE2);
static const QVT_GUID CLSID_QvtValues =
    QVT_GUID_LITERAL(0x1EC69DBCu, 0x50C9, 0x4DA4, 0xBB, 0xBC, 0xCC, 0x84, 0x16, 0x21, 0x93, 0xA5);
static const QVT_GUID IID_IQvtValue =
    QVT_GUID_LITERAL(0x48231EF1u, 0xAB46, 0x4EBB, 0x9A, 0x0D, 0x9C, 0x60, 0x34, 0xC1, 0x82, 0x37);
static const QVT_GUID CLSID_QvtValue =
    QVT_GUID_LITERAL(0x4EF7B0E9u, 0xEBD6, 0x4D09, 0x8C, 0x72, 0xE2, 0x20, 0xC5, 0x82, 0xD5, 0x01);
static const QVT_GUID IID_IQvtSOE =
    QVT_GUID_LITERAL(0xC8D839CCu, 0x650D, 0x4227, 0xBC, 0x5F, 0x29, 0xB2, 0x56, 0x41, 0x17, 0x4F);
static const QVT_GUID CLSID_QvtSOE =
    QVT_GUID_LITERAL(0x9C7F3293u, 0xEBB5, 0x4055, 0x99, 0x3F, 0xFE, 0x1D, 0x36, 0x4B, 0x89, 0xC6);
static const QVT_GUID IID_IQvtConnectArg =
    QVT_GUID_LITERAL(0x89370C9Eu, 0xAC41, 0x4FD8, 0x8B, 0xF3, 0x45, 0x90, 0x27, 0xC6, 0xE2, 0xD7);
static const QVT_GUID CLSID_QvtConnectArg =
    QVT_GUID_LITERAL(0x40C1E60Du, 0xBBBF, 0x4F6B, 0xA3, 0xE0, 0xB7, 0x34, 0x1A, 0xE9, 0xB4, 0xAA);

#ifdef __cplusplus
}
#endif
#endif
