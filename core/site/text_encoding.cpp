/*
 * Turns a page's declared encoding into UTF-8 text: a byte-order mark or a charset label (such as
 * one from a Content-Type value) is reduced to a name, and ConvertToUtf8 then decodes the bytes
 * under that name. Every label the web reads as Windows-1252 becomes one name, which ConvertToUtf8
 * recognises and sends to the program's own table instead of iconv. UTF-8 and UTF-16 labels both
 * become "UTF-8". Any other label reaches iconv_open trimmed and lower-cased.
 */
#include "core/site/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "core/text/ascii.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

// U+FFFD as its three UTF-8 bytes, appended in place of what iconv cannot convert.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// ConvertToUtf8 compares against this same string, so IconvEncodingName's result for any
// Windows-1252 label is routed to Windows1252ToUtf8.
constexpr std::string_view kWindows1252Name = "WINDOWS-1252";

// Strips HTML whitespace from both ends; an all-blank text comes back empty.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsHtmlWhitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsHtmlWhitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The labels that the web reads as Windows-1252, and those of UTF-16 and UTF-8.
constexpr std::array<std::string_view, 14> kWindows1252Labels = {
    "ansi_x3.4-1968", "ascii",      "cp1252",     "cp819",       "csisolatin1",
    "ibm819",         "iso-8859-1", "iso-ir-100", "iso8859-1",   "iso88591",
    "iso_8859-1",     "latin1",     "us-ascii",   "windows-1252"};
// These map to "UTF-8" as well: a label alone, with no byte-order mark, is read as UTF-8.
constexpr std::array<std::string_view, 6> kUtf16Labels = {"utf-16",  "utf-16le", "utf-16be",
                                                          "unicode", "ucs-2",    "unicodefffe"};
constexpr std::array<std::string_view, 3> kUtf8Labels = {"utf-8", "utf8", "unicode-1-1-utf-8"};

// A linear search; the tables hold at most 14 labels.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& labels, std::string_view label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

// FF FE gives little-endian and FE FF big-endian; `mark_length` tells the caller how many bytes to
// skip, and stays 0 when no mark matches.
std::string ByteOrderMarkEncoding(std::string_view bytes, std::size_t& mark_length) {
    mark_length = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        mark_length = 3;
        return "UTF-8";
    }
    if (bytes.starts_with("\xFF\xFE")) {
        mark_length = 2;
        return "UTF-16LE";
    }
    if (bytes.starts_with("\xFE\xFF")) {
        mark_length = 2;
        return "UTF-16BE";
    }
    return {};
}

std::string IconvEncodingName(std::string_view label) {
    const std::string lower = AsciiLowerCase(TrimBlanks(label));
    if (lower.empty()) {
        return {};
    }
    if (Contains(kWindows1252Labels, lower)) {
        return std::string(kWindows1252Name);
    }
    if (Contains(kUtf16Labels, lower) || Contains(kUtf8Labels, lower)) {
        return "UTF-8";
    }
    // A label in none of the tables passes on only trimmed and lower-cased, for iconv_open to
    // accept or refuse.
    return lower;
}

bool IsUtf8Name(std::string_view encoding) {
    return encoding == "UTF-8";
}

std::string ContentTypeCharset(std::string_view content_type) {
    // Lower-cased only to find "charset" in any case; the copy has the same length, so `at` also
    // indexes the original value.
    const std::string lower = AsciiLowerCase(content_type);
    const std::size_t at = lower.find("charset");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the seven letters of "charset". For "text/html; Charset = 'utf-8'", what follows the
    // "=" and blanks is "'utf-8'", and the quoted branch returns utf-8.
    std::string_view rest = TrimBlanks(std::string_view(content_type).substr(at + 7));
    if (!rest.starts_with('=')) {
        return {};
    }
    rest = TrimBlanks(rest.substr(1));
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        // Up to the matching quote; with no closing quote, everything after the opening one.
        return std::string(rest.substr(0, rest.find(quote)));
    }
    // Unquoted: up to a ";" or a blank, so "windows-1252; x=y" gives "windows-1252".
    return std::string(rest.substr(0, rest.find_first_of("; \t\r\n\f")));
}

std::string ConvertToUtf8(std::string_view bytes, const std::string& encoding) {
    if (encoding == kWindows1252Name) {
        return Windows1252ToUtf8(bytes);
    }
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    // An encoding iconv cannot open leaves the bytes as they are.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(bytes);
    }
    std::string converted;
    // Output goes through a 4096-byte block; whatever iconv wrote to it is appended before the
    // result is checked, so nothing is lost on an error.
    std::array<char, 4096> block{};
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
        char* out = block.data();
        std::size_t out_left = block.size();
        const std::size_t result = ::iconv(converter, &in, &in_left, &out, &out_left);
        converted.append(block.data(), block.size() - out_left);
        // E2BIG only means the block filled up: the loop goes round with a fresh block from the
        // same input position.
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        // A byte that is no character of the encoding, or a character cut off at the end.
        converted += kReplacementCharacter;
        // EINVAL marks a sequence cut off at the end of the input: one replacement for it, then
        // stop.
        if (errno == EINVAL) {
            break;
        }
        // Any other error steps over the offending byte, so conversion resumes after it with one
        // U+FFFD per bad byte.
        ++in;
        --in_left;
    }
    ::iconv_close(converter);
    return converted;
}

}  // namespace tolvane
