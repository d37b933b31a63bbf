// Compile-time checks that the public records have their wire layouts.
#pragma once

#include <cstddef>

#include "qvtapi.h"

namespace plantlink {

static_assert(sizeof(t_value) == 24);
// The fields fill the 24 bytes without padding: 4 + 4 + 8 + 4 + 2 + 2. Changing the record breaks
// the build here instead of silently changing what the peer reads.
static_assert(offsetof(t_value, type) == 0 && offsetof(t_value, length) == 4 && offsetof(t_value, value) == 8 &&
              offsetof(t_value, time) == 16 && offsetof(t_value, quality) == 20 && offsetof(t_value, error) == 22);

static_assert(sizeof(t_tagitem) == 288);
// The five text fields take 80 + 16 + 80 + 80 + 16 = 272 bytes, which is where id starts.
static_assert(offsetof(t_tagitem, name) == 0 && offsetof(t_tagitem, dbname) == 80 &&
              offsetof(t_tagitem, dbtagname) == 96 && offsetof(t_tagitem, desc) == 176 &&
              offsetof(t_tagitem, unit) == 256 && offsetof(t_tagitem, id) == 272 && offsetof(t_tagitem, type) == 276 &&
              offsetof(t_tagitem, error) == 278 && offsetof(t_tagitem, flag) == 280 &&
              offsetof(t_tagitem, reserved) == 284);

static_assert(sizeof(t_serveritem) == 56);
// Three 16-byte texts end at 48, the port takes 2 bytes and the last 6 are reserved.
static_assert(offsetof(t_serveritem, ip) == 0 && offsetof(t_serveritem, user) == 16 &&
              offsetof(t_serveritem, password) == 32 && offsetof(t_serveritem, port) == 48 &&
              offsetof(t_serveritem, reserved) == 50);

// The wire image of an SOE record is its first 664 bytes.
inline constexpr size_t kSoeWireSize = 664;
// binargs must start exactly where the wire image ends, so the pointer itself stays out of it. The
// total size is not checked, since it depends on the pointer size.
static_assert(offsetof(t_soeitem, time) == 0 && offsetof(t_soeitem, milliseconds) == 4 &&
              offsetof(t_soeitem, source) == 8 && offsetof(t_soeitem, device) == 72 &&
              offsetof(t_soeitem, desc) == 136 && offsetof(t_soeitem, textargs) == 392 &&
              offsetof(t_soeitem, classid) == 648 && offsetof(t_soeitem, reserved) == 652 &&
              offsetof(t_soeitem, binlength) == 656 && offsetof(t_soeitem, binslot) == 660 &&
              offsetof(t_soeitem, binargs) == kSoeWireSize);

static_assert(sizeof(t_serverinfo) == 256);
static_assert(offsetof(t_serverinfo, version) == 0 && offsetof(t_serverinfo, cpu) == 20 &&
              offsetof(t_serverinfo, virtualpeak) == 44 && offsetof(t_serverinfo, reserved) == 48);

static_assert(sizeof(t_tagitemex) == 368);
// The extended fields start at 288, directly behind the complete t_tagitem.
static_assert(offsetof(t_tagitemex, item) == 0 && offsetof(t_tagitemex, lowlimit) == 288);

static_assert(sizeof(t_tagdef) == 304);
// id and flag have the same offsets as in t_tagitem.
static_assert(offsetof(t_tagdef, id) == 272 && offsetof(t_tagdef, flag) == 280 && offsetof(t_tagdef, result) == 296);

}  // namespace plantlink
