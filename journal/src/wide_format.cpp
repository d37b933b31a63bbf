/*
 * Expands a printf-style UTF-16 format into a string of bounded length in one pass. Literal runs
 * are copied as they stand; each directive is parsed into a Directive, whose conversion then
 * decides which argument type is read. Numbers are rendered by the C library from a rebuilt narrow
 * directive, while strings and characters are cut and padded here, counted in UTF-16 units. Output
 * holds the result and refuses to grow past the limit; a refusal gives up the whole result, never
 * a shortened one. Arguments are read in the order width, precision, value.
 */
#include "journal/src/wide_format.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "journal/src/gbk_text.h"

namespace journal {
namespace {

enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

struct Directive {
    std::string flags;
    // -1 means not given, which is not the same as 0: "%.0s" prints nothing, "%s" the whole text.
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    bool narrowText = false;  // h / S / C: the argument is an 8-bit text
    bool wideText = false;    // l / w
    char16_t conversion = 0;
};

// Collects the result under a fixed limit. An addition that does not fit is refused whole and
// leaves the text unchanged, so the size never exceeds the limit and the unsigned subtraction in
// the checks cannot wrap.
class Output {
public:
    explicit Output(size_t limit) : limit_(limit) {}
    bool append(std::u16string_view text) {
        if (text.size() > limit_ - out_.size()) return false;
        out_.append(text);
        return true;
    }
    bool appendAscii(std::string_view text) {
        if (text.size() > limit_ - out_.size()) return false;
        // Going through unsigned char keeps a byte from 0x80 up from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9.
        for (const char c : text) out_.push_back(static_cast<unsigned char>(c));
        return true;
    }
    bool pad(size_t count) {
        if (count > limit_ - out_.size()) return false;
        out_.append(count, u' ');
        return true;
    }
    std::u16string take() { return std::move(out_); }

private:
    std::u16string out_;
    size_t limit_;
};

// Formats one number with the C library: rebuilds the narrow directive with the
// width and precision resolved.
template <typename T>
bool appendNumber(Output& out, const Directive& directive, const char* lengthText, T value) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about the
    // insertion that `"literal" + string` compiles to.
    std::string format("%");
    // The length prefix is replaced by the caller's spelling, so "%-5I64d" becomes "%-5lld". The
    // value must have the type that spelling names, because the compiler cannot check a format
    // built at run time.
    format.append(directive.flags);
    if (directive.width >= 0) format.append(std::to_string(directive.width));
    if (directive.precision >= 0) format.append(".").append(std::to_string(directive.precision));
    format.append(lengthText);
    format.push_back(static_cast<char>(directive.conversion));
    // The first call only measures and the second writes. The buffer has one more byte for the
    // terminator snprintf adds, which the resize then drops: 42 under "%5d" needs 5, is written
    // into 6 and leaves 5.
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed < 0) return false;
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<size_t>(needed));
    return out.appendAscii(text);
}

// Precision cuts the text first, then the width pads what is left: "abcdef" with width 5 and
// precision 3 becomes two blanks and "abc", or "abc" and two blanks with the '-' flag. Padding is
// blanks even when the '0' flag is given.
bool appendPadded(Output& out, const Directive& directive, std::u16string_view text) {
    if (directive.precision >= 0 && text.size() > static_cast<size_t>(directive.precision))
        text = text.substr(0, static_cast<size_t>(directive.precision));
    const size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
    const size_t fill = width > text.size() ? width - text.size() : 0;
    const bool left = directive.flags.find('-') != std::string::npos;
    if (!left && !out.pad(fill)) return false;
    if (!out.append(text)) return false;
    return !left || out.pad(fill);
}

}  // namespace

std::optional<std::u16string> formatWide(const char16_t* format, va_list args, size_t maxUnits) {
    if (format == nullptr) return std::nullopt;
    Output out(maxUnits);
    const char16_t* p = format;
    while (*p != 0) {
        if (*p != u'%') {
            const char16_t* start = p;
            while (*p != 0 && *p != u'%') ++p;
            if (!out.append(std::u16string_view(start, static_cast<size_t>(p - start)))) return std::nullopt;
            continue;
        }
        ++p;
        if (*p == u'%') {
            if (!out.append(u"%")) return std::nullopt;
            ++p;
            continue;
        }
        Directive directive;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') directive.flags.push_back(static_cast<char>(*p++));
        if (*p == u'*') {
            const int width = va_arg(args, int);
            // A negative width from the argument means left alignment with its absolute value, so
            // -8 acts like "%-8". INT_MIN is tested before std::abs is called, since it has no
            // positive counterpart.
            if (width < 0) directive.flags.push_back('-');
            // Any width past the limit cannot fit; refusing it early also
            // keeps the C library from producing gigabytes of padding.
            if (width == INT_MIN || std::abs(width) > static_cast<int>(std::min<size_t>(maxUnits, 1000000)))
                return std::nullopt;
            directive.width = std::abs(width);
            ++p;
        } else {
            // A leading zero never gets here, as the flag loop has taken it: "%05d" has the flag
            // '0' and the width 5. The first digit moves the width from -1 to 0 before it is
            // added.
            while (*p >= u'0' && *p <= u'9') {
                directive.width = (directive.width < 0 ? 0 : directive.width) * 10 + (*p++ - u'0');
                if (static_cast<size_t>(directive.width) > maxUnits) return std::nullopt;
            }
        }
        if (*p == u'.') {
            ++p;
            // A '.' without digits stands for precision 0.
            directive.precision = 0;
            if (*p == u'*') {
                directive.precision = va_arg(args, int);
                // A negative precision from the argument counts as none given.
                if (directive.precision < 0) directive.precision = -1;
                // The bound is a fixed one and not maxUnits, because for strings a precision is
                // only a maximum: "%.5000s" with a short text fits a small limit.
                if (directive.precision > 1000000) return std::nullopt;
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    directive.precision = directive.precision * 10 + (*p++ - u'0');
                    if (directive.precision > 1000000) return std::nullopt;
                }
            }
        }
        // Length prefixes, the platform's I64/I32/I among them.
        if (p[0] == u'h' && p[1] == u'h') { directive.length = Length::Char; p += 2; }
        else if (*p == u'h') { directive.length = Length::Short; directive.narrowText = true; ++p; }
        else if (p[0] == u'l' && p[1] == u'l') { directive.length = Length::LongLong; p += 2; }
        else if (*p == u'l' || *p == u'w') { directive.length = Length::Long; directive.wideText = true; ++p; }
        else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') { directive.length = Length::LongLong; p += 3; }
        else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') { directive.length = Length::None; p += 3; }
        else if (*p == u'I' || *p == u'z') { directive.length = Length::Size; ++p; }
        else if (*p == u'q') { directive.length = Length::LongLong; ++p; }
        else if (*p == u'j') { directive.length = Length::IntMax; ++p; }
        else if (*p == u't') { directive.length = Length::PtrDiff; ++p; }
        else if (*p == u'L') { directive.length = Length::LongDouble; ++p; }
        // A format that ends inside a directive is not an error: the unfinished directive is
        // dropped, and the text before it is returned.
        directive.conversion = *p;
        if (directive.conversion == 0) break;  // a lone '%' at the end
        ++p;
        bool ok = true;
        switch (directive.conversion) {
        // Arguments narrower than int arrive promoted, so hh and h read an int too. The prefix
        // passed on makes the library narrow the value again: 65537 under "%hd" prints 1.
        case u'd': case u'i':
            switch (directive.length) {
            case Length::Char: ok = appendNumber(out, directive, "hh", va_arg(args, int)); break;
            case Length::Short: ok = appendNumber(out, directive, "h", va_arg(args, int)); break;
            case Length::Long: ok = appendNumber(out, directive, "l", va_arg(args, long)); break;
            case Length::LongLong: ok = appendNumber(out, directive, "ll", va_arg(args, long long)); break;
            case Length::IntMax: ok = appendNumber(out, directive, "j", va_arg(args, intmax_t)); break;
            case Length::Size: ok = appendNumber(out, directive, "z", va_arg(args, ssize_t)); break;
            case Length::PtrDiff: ok = appendNumber(out, directive, "t", va_arg(args, ptrdiff_t)); break;
            default: ok = appendNumber(out, directive, "", va_arg(args, int)); break;
            }
            break;
        case u'u': case u'o': case u'x': case u'X':
            switch (directive.length) {
            case Length::Char: ok = appendNumber(out, directive, "hh", va_arg(args, unsigned)); break;
            case Length::Short: ok = appendNumber(out, directive, "h", va_arg(args, unsigned)); break;
            case Length::Long: ok = appendNumber(out, directive, "l", va_arg(args, unsigned long)); break;
            case Length::LongLong: ok = appendNumber(out, directive, "ll", va_arg(args, unsigned long long)); break;
            case Length::IntMax: ok = appendNumber(out, directive, "j", va_arg(args, uintmax_t)); break;
            case Length::Size: ok = appendNumber(out, directive, "z", va_arg(args, size_t)); break;
            case Length::PtrDiff: ok = appendNumber(out, directive, "t", va_arg(args, ptrdiff_t)); break;
            default: ok = appendNumber(out, directive, "", va_arg(args, unsigned)); break;
            }
            break;
        // A float arrives promoted to double, so only the L prefix changes the type that is read.
        case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
            if (directive.length == Length::LongDouble)
                ok = appendNumber(out, directive, "L", va_arg(args, long double));
            else
                ok = appendNumber(out, directive, "", va_arg(args, double));
            break;
        case u'p': {
            // Flags and width still apply to a pointer, but C defines neither a precision nor a
            // length prefix for it, so both are left out.
            Directive plain = directive;
            plain.precision = -1;
            ok = appendNumber(out, plain, "", va_arg(args, void*));
            break;
        }
        case u'c': case u'C': {
            // Lower case is wide unless a single h precedes it, upper case is 8-bit unless l or w
            // does; %s and %S below follow the same rule. This choice decides how the argument is
            // interpreted, so it must agree with what the caller passed.
            const bool narrow = directive.conversion == u'C' ? !directive.wideText : directive.narrowText;
            const int value = va_arg(args, int);
            std::u16string text;
            if (narrow) {
                const char c = static_cast<char>(value);
                text = gbkToUtf16Lenient(std::string_view(&c, 1));
            } else {
                text.push_back(static_cast<char16_t>(value));
            }
            // With its precision kept, "%.0c" would lose its character in appendPadded.
            Directive noPrecision = directive;
            noPrecision.precision = -1;
            ok = appendPadded(out, noPrecision, text);
            break;
        }
        case u's': case u'S': {
            const bool narrow = directive.conversion == u'S' ? !directive.wideText : directive.narrowText;
            if (narrow) {
                const char* text = va_arg(args, const char*);
                // The converted text is a temporary that lives until appendPadded returns, so the
                // view passed on stays valid. A precision cuts "(null)" like any other text.
                ok = appendPadded(out, directive, text == nullptr ? u"(null)" : gbkToUtf16Lenient(text));
            } else {
                const char16_t* text = va_arg(args, const char16_t*);
                ok = appendPadded(out, directive, text == nullptr ? std::u16string_view(u"(null)") : std::u16string_view(text));
            }
            break;
        }
        // The pointer is still taken from the list, so that the directives after it read their own
        // arguments.
        case u'n':
            (void)va_arg(args, void*);  // never written through: a format must not store into memory
            break;
        // No argument is read for the conversion itself, since its type is not known.
        default:
            // Unknown conversion: shown as written.
            ok = out.append(u"%") && out.append(std::u16string_view(&directive.conversion, 1));
            break;
        }
        if (!ok) return std::nullopt;
    }
    return out.take();
}

}  // namespace journal
