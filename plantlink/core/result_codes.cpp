// Result codes and their GBK messages.
#include "plantlink/core/result_codes.h"

#include <cstring>

#include "qvtapi.h"

namespace plantlink {

namespace {

// Brace initialization rejects a constant that does not fit the unsigned field, so a negative code
// cannot be added to the table.
struct Message {
    uint32_t code;
    // A NUL-terminated literal in static storage. Its length is measured when errorMessage turns
    // it into a string_view, so a text cannot contain a NUL byte.
    const char* text;
};

// GBK bytes; the comment shows each text.
constexpr Message kMessages[] = {
    {S_DBERR_OK, "\xB3\xC9\xB9\xA6"},  // 成功
    {E_DBERR_FAIL, "\xCA\xA7\xB0\xDC"},  // 失败
    {E_DBERR_CONNECT, "\xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3\xBB\xF2\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC"},  // 没有连接或连接失败
    {E_DBERR_NOINTERFACE, "\xCE\xDE\xB4\xCB\xBD\xD3\xBF\xDA"},  // 无此接口
    {E_DBERR_HANDLE, "\xB4\xED\xCE\xF3\xB5\xC4\xC7\xFD\xB6\xAF\xBE\xE4\xB1\xFA"},  // 错误的驱动句柄
    {E_DBERR_RECS, "\xB4\xED\xCE\xF3\xB5\xC4\xBC\xC7\xC2\xBC\xBC\xAF"},  // 错误的记录集
    {E_DBERR_MEMEORY, "\xC4\xDA\xB4\xE6\xB4\xED\xCE\xF3"},  // 内存错误
    {E_DBERR_NOTSUPPORT, "\xB2\xBB\xD6\xA7\xB3\xD6"},  // 不支持
    {E_DBERR_NOMOREREC, "\xC3\xBB\xD3\xD0\xBC\xC7\xC2\xBC"},  // 没有记录
    {E_DBERR_NOTAG, "\xCE\xDE\xB4\xCB\xB1\xEA\xC7\xA9"},  // 无此标签
    {E_DBERR_TYPE, "\xC0\xE0\xD0\xCD\xCE\xDE\xB7\xA8\xD7\xAA\xBB\xBB\xBB\xF2\xB4\xED\xCE\xF3"},  // 类型无法转换或错误
    {E_DBERR_TIME, "\xCA\xB1\xB1\xEA\xB4\xED\xCE\xF3"},  // 时标错误
    {E_DBERR_NOVAL, "\xC3\xBB\xD3\xD0\xCA\xFD\xBE\xDD"},  // 没有数据
    {E_DBERR_NODRV, "\xCE\xDE\xB4\xCB\xC7\xFD\xB6\xAF"},  // 无此驱动
    {E_DS_ACTOR_FULL, "\xBD\xC7\xC9\xAB\xC2\xFA"},  // 角色满
    {E_DS_OPERATOR_FULL, "\xD3\xC3\xBB\xA7\xC2\xFA"},  // 用户满
    {E_DS_TRUSTIP_FULL, "\xD0\xC5\xC8\xCE\xC1\xAC\xBD\xD3\xC2\xFA"},  // 信任连接满
    {E_DS_NOACTOR, "\xCE\xDE\xB4\xCB\xBD\xC7\xC9\xAB"},  // 无此角色
    {E_DS_NOOPERATOR, "\xCE\xDE\xB4\xCB\xD5\xCB\xBA\xC5"},  // 无此账号
    {E_DS_NOTRUSTIP, "\xCE\xDE\xB4\xCBIP"},  // 无此IP
    {E_DS_ACTOR_EXIST, "\xBD\xC7\xC9\xAB\xB4\xE6\xD4\xDA"},  // 角色存在
    {E_DS_OPERATOR_EXIST, "\xD5\xCB\xBA\xC5\xB4\xE6\xD4\xDA"},  // 账号存在
    {E_DS_TRUSTIP_EXIST, "IP\xB4\xE6\xD4\xDA"},  // IP存在
    {E_DS_NOPOWER, "\xCE\xDE\xB4\xCB\xC8\xA8\xCF\xDE"},  // 无此权限
    {E_DS_PASSERR, "\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3"},  // 密码错误
    {E_DS_USERLOCK, "\xD5\xCB\xBA\xC5\xBD\xFB\xD3\xC3"},  // 账号禁用
    {E_DS_ACTORUSE, "\xBD\xC7\xC9\xAB\xB1\xBB\xCA\xB9\xD3\xC3"},  // 角色被使用
    {E_QVTE_NOTAG, "\xB1\xEA\xC7\xA9\xB2\xBB\xB4\xE6\xD4\xDA"},  // 标签不存在
    {E_QVTE_TAGID_EXIST, "ID\xB4\xE6\xD4\xDA"},  // ID存在
    {E_QVTE_TAGNAME_EXIST, "\xC3\xFB\xB3\xC6\xB4\xE6\xD4\xDA"},  // 名称存在
    {E_QVTE_TAG_EXIST, "ID\xBA\xCD\xC3\xFB\xB3\xC6\xB4\xE6\xD4\xDA"},  // ID和名称存在
    {E_QVTE_TYPE, "\xC0\xE0\xD0\xCD\xB4\xED\xCE\xF3"},  // 类型错误
    {E_QVTE_MODIFYTYPE, "\xB2\xBB\xC4\xDC\xD0\xDE\xB8\xC4\xC0\xE0\xD0\xCD"},  // 不能修改类型
    {E_QVTE_MEMORY, "\xC4\xDA\xB4\xE6\xB4\xED\xCE\xF3"},  // 内存错误
    {E_QVTE_NODB, "\xCE\xDE\xCA\xFD\xBE\xDD\xBF\xE2"},  // 无数据库
    {E_QVTE_CONBUSY, "\xCA\xFD\xBE\xDD\xBF\xE2\xC1\xAC\xBD\xD3\xC3\xA6"},  // 数据库连接忙
    {E_QVTE_MANING, "\xCA\xFD\xBE\xDD\xBF\xE2\xB9\xDC\xC0\xED\xD6\xD0"},  // 数据库管理中
    {E_QVTE_DBCONID, "\xCA\xFD\xBE\xDD\xBF\xE2\xC1\xAC\xBD\xD3ID\xB4\xED\xCE\xF3"},  // 数据库连接ID错误
    {E_QVTE_TIMEOUT, "\xB3\xAC\xCA\xB1"},  // 超时
    {E_QVTE_NODATA, "\xCE\xDE\xCA\xFD\xBE\xDD"},  // 无数据
    {E_QVTE_WORKBUSY, "\xCA\xFD\xBE\xDD\xBF\xE2\xB9\xA4\xD7\xF7\xC3\xA6"},  // 数据库工作忙
    {E_APIE_HANDLE, "\xB4\xED\xCE\xF3\xB5\xC4\xBE\xE4\xB1\xFA"},  // 错误的句柄
    {E_APIE_CONNECT, "\xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3"},  // 没有连接
    {E_APIE_MEMORY, "API\xC4\xDA\xB4\xE6\xB4\xED\xCE\xF3"},  // API内存错误
    {E_APIE_NOMOREBUF, "\xBD\xD3\xCA\xD5\xCA\xFD\xBE\xDD\xC7\xF8\xB2\xBB\xB9\xBB"},  // 接收数据区不够
};

constexpr const char* kUnknown = "\xCE\xB4\xD6\xAA";  // 未知

}  // namespace

// Scans the table from the top, so if a code were listed twice the first entry would win. The view
// points at a static literal: it stays valid for the life of the program and nobody frees it.
std::string_view errorMessage(uint32_t code) {
    for (const Message& m : kMessages)
        if (m.code == code) return m.text;
    return kUnknown;
}

}  // namespace plantlink

// On entry *length is the buffer's capacity in bytes. On success it becomes the text length
// without the NUL; with a short or null buffer it becomes the size to provide, NUL included. The
// text of S_DBERR_OK has 4 bytes: capacity 4 fails and sets 5, capacity 5 succeeds and sets 4. A
// caller that reuses the variable must therefore set the capacity again before each call.
extern "C" QVT_API int32_t QVTGetErrorMessage(uint32_t code, char* buffer, uint32_t* length) {
    const std::string_view text = plantlink::errorMessage(code);
    // Counts GBK bytes, not characters, plus one for the NUL.
    const uint32_t needed = static_cast<uint32_t>(text.size() + 1);
    // Must come before *length is read below. The code is the same as for a short buffer, but here
    // no size can be reported.
    if (length == nullptr) return E_APIE_MEMORY;
    // A null buffer asks for the size, whatever *length holds. A short one is left untouched
    // rather than filled with a cut text.
    if (buffer == nullptr || *length < needed) {
        *length = needed;
        return E_APIE_MEMORY;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    *length = needed - 1;
    return S_DBERR_OK;
}
