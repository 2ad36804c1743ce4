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

// A kana's voicing marks, which folding takes apart from it ("ガ" is "カ" and U+3099).
bool IsVoicingMark(char32_t code) {
    return code == 0x3099 || code == 0x309A;
}

// Cuts one folded word into the index's words (ForEachSearchWord).
class SearchWordCutter {
  public:
    SearchWordCutter(std::string_view word, const std::function<void(std::string_view)>& on_word)
        : word_(word), on_word_(on_word) {}

    void Cut() {
        std::size_t at = 0;
        while (at < word_.size()) {
            const std::size_t start = at;
            const char32_t code = NextCodePoint(word_, at);
            if (IsPairedCharacter(code)) {
                while (at < word_.size() && IsVoicingMarkAt(at)) {
                    NextCodePoint(word_, at);
                }
                AddPaired(start, at);
            } else if (paired_start_ != kNone) {
                EndStretch(start);
            }
        }
        if (paired_start_ != kNone) {
            EndStretch(word_.size());
        } else {
            EmitOther(word_.size());
        }
    }

  private:
    static constexpr std::size_t kNone = std::string_view::npos;

    bool IsVoicingMarkAt(std::size_t at) const {
        std::size_t next = at;
        return IsVoicingMark(NextCodePoint(word_, next));
    }
    // A paired character at [start, end): the pair it ends with the one before, or the start
    // of a stretch.
    void AddPaired(std::size_t start, std::size_t end) {
        if (paired_start_ == kNone) {
            EmitOther(start);
            alone_ = true;
        } else {
            on_word_(word_.substr(paired_start_, end - paired_start_));
            alone_ = false;
        }
        paired_start_ = start;
        other_start_ = end;
    }
    // The stretch of paired characters ends at `end`: a character alone is a word of its own.
    void EndStretch(std::size_t end) {
        if (alone_) {
            on_word_(word_.substr(paired_start_, end - paired_start_));
        }
        paired_start_ = kNone;
        other_start_ = end;
    }
    // The letters since the last stretch, up to `end`.
    void EmitOther(std::size_t end) {
        if (end > other_start_) {
            on_word_(word_.substr(other_start_, end - other_start_));
        }
        other_start_ = end;
    }

    std::string_view word_;
    const std::function<void(std::string_view)>& on_word_;
    std::size_t other_start_ = 0;
    std::size_t paired_start_ = kNone;
    bool alone_ = false;
};

}  // namespace

bool IsPairedCharacter(char32_t code) {
    // Kept in step with PAIRED_CHARACTER in page/engine/fulltext/search_words.js. Folding turns
    // some of these into others before they are cut (halfwidth katakana into katakana, radicals
    // into ideographs, compatibility jamo into conjoining jamo, which are not paired); they are
    // listed as the page lists them.
    constexpr struct {
        char32_t first;
        char32_t last;
    } kPairedRanges[] = {
        {0x2E80, 0x2FDF},    // CJK and Kangxi radicals
        {0x3005, 0x3007},    // the iteration mark, the closing mark, the ideographic zero
        {0x3040, 0x30FF},    // hiragana and katakana, with their voicing marks
        {0x3100, 0x31FF},    // bopomofo, Hangul compatibility jamo, katakana extensions
        {0x3400, 0x4DBF},    // CJK ideographs, extension A
        {0x4E00, 0x9FFF},    // CJK ideographs
        {0xAC00, 0xD7A3},    // Hangul syllables
        {0xF900, 0xFAFF},    // CJK compatibility ideographs
        {0xFF66, 0xFF9F},    // halfwidth katakana
        {0x20000, 0x3FFFF},  // CJK ideographs, extensions B and on
    };
    return std::any_of(
        std::begin(kPairedRanges), std::end(kPairedRanges),
        [code](const auto& range) { return code >= range.first && code <= range.last; });
}

void ForEachSearchWord(std::string_view text,
                       const std::function<void(std::string_view word)>& on_word) {
    ForEachFoldedWord(text, [&on_word](std::string_view word) {
        if (IsAscii(word)) {
            on_word(word);
        } else {
            SearchWordCutter(word, on_word).Cut();
        }
    });
}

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
        if (const FoldRun* run = RunHolding(code)) {
            words.AddFolded(run->folded);
        } else {
            words.AddCodePoint(code);
        }
    }
    words.EndWord();
}

}  // namespace tolvane
