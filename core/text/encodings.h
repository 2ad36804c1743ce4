#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The two encodings in which the program reads the bytes of a list: UTF-8, and Windows-1252 for
// lists saved on systems of that code page. Bytes that are valid UTF-8 are read as UTF-8; any
// others as Windows-1252, where every byte is a character, so nothing is lost on the way.

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF). A sequence cut off at the very end counts as well formed when `may_be_cut` is set,
// for a text read only in part. Cheap for ASCII: its bytes are looked at eight at a time.
bool IsValidUtf8(std::string_view bytes, bool may_be_cut = false);

// True for a byte inside a UTF-8 sequence (10xxxxxx); every other byte starts a character.
constexpr bool IsUtf8ContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The characters of UTF-8 `text`: its bytes that start one.
std::size_t Utf8CharacterCount(std::string_view text);

// `text` (UTF-8) cut after `max_characters` characters; `text` itself when it is no longer.
std::string_view Utf8Prefix(std::string_view text, std::size_t max_characters);

// The character that stands for bytes that are no UTF-8.
inline constexpr char32_t kReplacementCodePoint = U'\uFFFD';

// The character whose UTF-8 sequence begins at `bytes[at]` (which must exist), and `at` moved
// past it; a byte that begins no well-formed sequence is read as kReplacementCodePoint and
// `at` moved past that byte alone.
char32_t NextCodePoint(std::string_view bytes, std::size_t& at);

// Whether every byte of `bytes` is ASCII.
bool IsAscii(std::string_view bytes);

// Appends the UTF-8 sequence of `character` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t character);

// The character a Windows-1252 byte stands for, as the web reads that encoding (the WHATWG
// index): ASCII and 0xA0 to 0xFF as themselves, 0x80 to 0x9F mostly punctuation and letters,
// and the five bytes that encoding leaves free (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the control
// characters of the same number. Every one lies in the Basic Multilingual Plane.
char16_t Windows1252Character(unsigned char byte);

// `bytes` read as Windows-1252, written as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// `bytes` read as UTF-16 (little- or big-endian, without its byte-order mark), written as
// UTF-8. A surrogate without its other half and an odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool little_endian);

// `bytes` as UTF-8 text: `bytes` themselves when they are valid UTF-8, else their Windows-1252
// characters converted into `scratch`.
std::string_view AsUtf8(std::string_view bytes, std::string& scratch);

}  // namespace tolvane
