#pragma once

#include <functional>
#include <string_view>

namespace tolvane {

// The words of a text as the search page's engine finds them (page/engine/folding.js): in lower
// case, with compatibility forms and accents taken off and a few letters spelled out ("ß" as
// "ss"); every punctuation mark, symbol, space and control character separates words, and
// invisible formatting characters and combining marks vanish. `asyncio.sleep` holds "asyncio"
// and "sleep", "__init__" holds "init".
//
// `text` is UTF-8; a byte that begins no well-formed sequence separates words, as the U+FFFD it
// is read as. The characters beyond ASCII fold through a table made from the engine's own code
// (scripts/make-fold-table, core/text/fold_table.inc), so the build indexes exactly the words
// the page looks up. One difference is left: the engine decomposes a whole text before it folds,
// so two combining marks that both stay (neither is an accent) and stand in a non-canonical
// order would be put in order there and not here.
//
// Calls `on_word` with each word (UTF-8, never empty), in order; the view lasts for the call.
void ForEachFoldedWord(std::string_view text,
                       const std::function<void(std::string_view word)>& on_word);

// Whether a character belongs to the scripts written without spaces between words whose text
// the full-text index keeps as overlapping pairs of characters: Chinese, Japanese (kanji and
// kana) and Korean syllables. Without a dictionary no program can tell where their words end,
// and a pair of characters is what most of their words are, or hold.
bool IsPairedCharacter(char32_t code);

// The words the full-text index keeps of a text: its folded words, each stretch of paired
// characters cut into the overlapping pairs of its characters ("東京都" gives "東京" and "京都";
// a character alone stays itself, and a kana's voicing mark, which folding takes apart, stays
// with it), and the letters between such stretches a word of their own ("python3の" gives
// "python3" and "の"). The page cuts a query's words the same way (searchWordsOf in
// page/engine/fulltext/search_words.js), so that a query finds the same pages typed with or without
// spaces.
void ForEachSearchWord(std::string_view text,
                       const std::function<void(std::string_view word)>& on_word);

}  // namespace tolvane
