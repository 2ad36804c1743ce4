#include "core/text/word_folding.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/text/ascii.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

// Every code point from `first` to `last` folds to `folded` (UTF-8; a blank separates words).
struct FoldRun {
    char32_t first;
    char32_t last;
    const char* folded;
};

constexpr FoldRun kFoldRuns[] = {
#include "core/text/fold_table.inc"
};

// The Hangul syllables, which the table leaves out: each decomposes into two or three jamo.
constexpr char32_t kHangulFirst = 0xAC00;
constexpr char32_t kHangulLast = 0xD7A3;

// The table's run holding `code`, or null when the code point stays itself.
const FoldRun* RunHolding(char32_t code) {
    const auto after =
        std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), code,
                         [](char32_t c, const FoldRun& run) { return c < run.first; });
    if (after == std::begin(kFoldRuns)) {
        return nullptr;
    }
    const FoldRun* run = std::prev(after);
    return code <= run->last ? run : nullptr;
}

bool IsAsciiLetterOrDigit(unsigned char byte) {
    return IsAsciiLetter(static_cast<char>(byte)) || IsAsciiDigit(static_cast<char>(byte));
}

// Gathers the characters of one word at a time and hands each finished word on.
class WordCollector {
  public:
    explicit WordCollector(const std::function<void(std::string_view)>& on_word)
        : on_word_(on_word) {}

    void Add(char byte) { word_.push_back(byte); }
    void AddCodePoint(char32_t code) { AppendUtf8(word_, code); }
    void EndWord() {
        if (!word_.empty()) {
            on_word_(word_);
            word_.clear();
        }
    }
    // Folded text from the table: a blank ends the word.
    void AddFolded(const char* folded) {
        for (; *folded != '\0'; ++folded) {
            if (*folded == ' ') {
                EndWord();
            } else {
                word_.push_back(*folded);
            }
        }
    }

  private:
    const std::function<void(std::string_view)>& on_word_;
    std::string word_;
};

// Adds the two or three jamo a Hangul syllable decomposes into.
void AddHangulJamo(WordCollector& words, char32_t syllable) {
    const char32_t index = syllable - kHangulFirst;
    words.AddCodePoint(0x1100 + index / 588);
    words.AddCodePoint(0x1161 + (index % 588) / 28);
    if (index % 28 != 0) {
        words.AddCodePoint(0x11A7 + index % 28);
    }
}

}  // namespace

void ForEachFoldedWord(std::string_view text,
                       const std::function<void(std::string_view word)>& on_word) {
    WordCollector words(on_word);
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (IsAsciiLetterOrDigit(byte)) {
                words.Add(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte));
            } else {
                words.EndWord();
            }
            ++at;
            continue;
        }
        const char32_t code = NextCodePoint(text, at);
        if (code >= kHangulFirst && code <= kHangulLast) {
            AddHangulJamo(words, code);
        } else if (const FoldRun* run = RunHolding(code)) {
            words.AddFolded(run->folded);
        } else {
            words.AddCodePoint(code);
        }
    }
    words.EndWord();
}

}  // namespace tolvane
