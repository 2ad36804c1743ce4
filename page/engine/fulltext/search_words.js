// The words of the full-text index that a query's word stands for: the build keeps Chinese,
// Japanese and Korean text as the overlapping pairs of its characters, since no program can tell
// where their words end without a dictionary, and a pair is what most of their words are, or hold.

// The characters whose text the full-text index keeps as overlapping pairs: Chinese, Japanese
// (kanji and kana) and Korean syllables, as IsPairedCharacter in core/text/word_folding.cpp has
// them; each with the voicing marks that folding takes apart from a kana ("ガ" is "カ" and
// U+3099).
var PAIRED_CHARACTER = /(?:[\u2e80-\u2fdf\u3005-\u3007\u3040-\u30ff\u3100-\u31ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7a3\uf900-\ufaff\uff66-\uff9f]|[\ud840-\ud8bf][\udc00-\udfff])[\u3099\u309a]*/g;

// The words of the full-text index that a folded word stands for, as the build cuts the pages'
// text: each stretch of paired characters as the overlapping pairs of its characters ("東京都"
// as "東京" and "京都"; a character alone as itself), the letters between stretches as words
// of their own ("python3の" as "python3" and "の"). Any other word stands for itself.
function searchWordsOf(word) {
  PAIRED_CHARACTER.lastIndex = 0;
  var words = [], other = 0, previous = null, alone = false, match;
  while ((match = PAIRED_CHARACTER.exec(word)) !== null) {
    if (previous !== null && match.index === other) {
      words.push(previous + match[0]);
      alone = false;
    } else {
      if (previous !== null && alone) words.push(previous);
      if (match.index > other) words.push(word.slice(other, match.index));
      alone = true;
    }
    previous = match[0];
    other = PAIRED_CHARACTER.lastIndex;
  }
  if (previous !== null && alone) words.push(previous);
  if (other < word.length) words.push(word.slice(other));
  return words;
}

// Whether pair `b` follows pair `a` in a stretch of paired characters: "京都" follows "東京".
function follows(a, b) {
  if (a === undefined || b === undefined) return false;
  PAIRED_CHARACTER.lastIndex = 0;
  var first = a.match(PAIRED_CHARACTER);
  PAIRED_CHARACTER.lastIndex = 0;
  var second = b.match(PAIRED_CHARACTER);
  return !!first && !!second && first.length === 2 && second.length === 2 && first.join("") === a && second.join("") === b && first[1] === second[0];
}
