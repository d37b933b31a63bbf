// Texts at the core boundary: the object layer speaks UTF-8, the core and
// the server GBK. Input that GBK cannot hold is refused, never mangled.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

// UTF-8 -> GBK; a null text is empty. nullopt when GBK cannot hold it.
std::optional<std::string> toCore(Text utf8);
// GBK -> UTF-8; bytes that are no GBK become U+FFFD (server data is shown,
// not refused).
std::string fromCore(std::string_view gbk);
// The NUL-terminated text of a fixed field.
std::string fromField(const char* field, size_t size);
template <size_t N>
std::string fromField(const char (&field)[N]) {
    return fromField(field, N);
}
// Copies the first `limit` bytes of a GBK text into a zeroed field.
void toField(char* field, size_t size, std::string_view gbk, size_t limit);

// Consecutive 80-byte name fields for a core call, each name cut to 79
// bytes; nullopt when a name cannot be held in GBK.
std::optional<std::string> nameFields(TextArray names, size_t count);

}  // namespace plantlink::automation
