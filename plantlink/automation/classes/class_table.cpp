/*
 * Holds the list of the library's classes and finds an entry by class id or by text. The text
 * lookup tries the text as a class id first and compares program ids only when it does not parse
 * as one. Both lookups walk the list from allClasses in order and return null when nothing
 * matches.
 */
#include "plantlink/automation/classes/class_table.h"

#include <strings.h>

#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/automation/classes/qvt_connect_arg.h"
#include "plantlink/automation/classes/qvt_server_info.h"
#include "plantlink/automation/classes/qvt_soe.h"
#include "plantlink/automation/classes/qvt_tag_item.h"
#include "plantlink/automation/classes/qvt_tag_items.h"
#include "plantlink/automation/classes/qvt_value.h"
#include "plantlink/automation/classes/qvt_values.h"
#include "plantlink/automation/classes/qvt_version.h"

namespace plantlink::automation {

std::span<const ClassInfo* const> allClasses() {
    // The array is static so that the returned span stays valid after the call. A class missing
    // here cannot be found by either lookup.
    static const ClassInfo* const classes[] = {
        &CQvtClient::kClass,   &CQvtVersion::kClass, &CQvtServerInfo::kClass,
        &CQvtTagItem::kClass,  &CQvtTagItems::kClass, &CQvtValues::kClass,
        &CQvtValue::kClass,    &CQvtSOE::kClass,     &CQvtConnectArg::kClass,
    };
    return classes;
}

const ClassInfo* findClass(const Guid& clsid) {
    for (const ClassInfo* c : allClasses())
        if (sameGuid(c->clsid, clsid)) return c;
    return nullptr;
}

namespace {

bool sameText(std::string_view a, const char* b) {
    const std::string_view other(b);
    // Lengths are compared first, as strncasecmp alone would accept a text that is just the start
    // of a program id. The view need not end in a NUL, so the compare is bounded by its size.
    return a.size() == other.size() && strncasecmp(a.data(), b, a.size()) == 0;
}

}  // namespace

const ClassInfo* findClass(std::string_view classOrProgId) {
    // A well-formed but unknown class id ends here with null; the program ids are not tried.
    if (const auto clsid = parseGuid(classOrProgId)) return findClass(*clsid);
    for (const ClassInfo* c : allClasses())
        if (sameText(classOrProgId, c->progId) || sameText(classOrProgId, c->plainProgId)) return c;
    return nullptr;
}

}  // namespace plantlink::automation
