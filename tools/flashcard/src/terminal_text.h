#pragma once
#include <string>
#include <string_view>

namespace flashcard {

// A GBK text of the library in the given encoding (an iconv name, e.g. the
// terminal's "UTF-8"). Characters the encoding cannot show become '?', and
// bytes that are not GBK are shown as \xHH; the result never holds raw GBK.
std::string fromGbk(std::string_view gbk, const std::string& encoding);

// The encoding of the terminal as the locale names it (call setlocale first).
std::string terminalEncoding();

}  // namespace flashcard
