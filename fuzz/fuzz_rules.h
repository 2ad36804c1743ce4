#pragma once

// Reference versions of the program's text rules, written the slow and obvious way, one byte at
// a time, so that a fuzz target can compare the real code against them; and a strict reader of
// the JSON the program writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fuzz {

// The text up to its first NUL byte with every CR LF, lone CR and lone LF written as CR LF.
std::string CrLfText(std::string_view bytes);

// The text cut at each CR LF, without the empty piece after a final CR LF.
std::vector<std::string> CrLfLines(std::string_view text);

// Reads the script string literal that starts at `text[at]` (a ' or a "): its decoded content,
// with `at` moved past the closing quote. Nothing when the literal does not close, holds a raw
// line break or an escape other than \\, \" and \'.
std::optional<std::string> ReadStringLiteral(std::string_view text, std::size_t& at);

// The characters of `bytes` read as UTF-8, each byte that starts no well-formed sequence (an
// overlong form, a surrogate, past U+10FFFF, cut short) read alone as U+FFFD.
std::u32string CodePointsOf(std::string_view bytes);

// The UTF-8 of `codes` (each at most U+10FFFF).
std::string Utf8Of(std::u32string_view codes);

// Whether `bytes` are well-formed UTF-8 throughout.
bool IsWellFormedUtf8(std::string_view bytes);

// `bytes` written as UTF-8 with each byte that starts no well-formed sequence as U+FFFD.
std::string WithInvalidUtf8Replaced(std::string_view bytes);

// Whether UTF-8 text `a` comes before `b` as JavaScript compares strings: by UTF-16 code units.
bool BeforeInUtf16(std::string_view a, std::string_view b);

struct JsonMember;

// A JSON value as ReadJsonValue reads it, with where it stands in the text read.
struct JsonValue {
    enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject } kind = Kind::kNull;
    std::string text;  // a string's decoded UTF-8; a number, true or false as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;
    std::size_t begin = 0;  // the offset of its first byte
    std::size_t end = 0;    // and of the byte after its last

    // The first member called `name` of an object; nullptr when it has none.
    const JsonValue* Member(std::string_view name) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Reads the JSON value (RFC 8259) that starts at `text[at]` (no blank before it), with `at`
// moved past it. Nothing when the text there is no JSON value or holds what a script cannot
// take in a JSON value: a string must be UTF-8 (and may not escape half a surrogate pair alone)
// without a raw control character, U+2028 or U+2029 (older script engines end a line there).
std::optional<JsonValue> ReadJsonValue(std::string_view text, std::size_t& at);

// Stops the fuzzer with `what` when `condition` is false.
void Require(bool condition, const char* what);

}  // namespace tolvane::fuzz
