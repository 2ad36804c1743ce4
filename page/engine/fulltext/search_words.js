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

// The two characters of a pair of the index, or null for a word that is no pair.
function charactersOfPair(part) {
  if (part === undefined) return null;
  PAIRED_CHARACTER.lastIndex = 0;
  var characters = part.match(PAIRED_CHARACTER);
  return characters && characters.length === 2 && characters.join("") === part ? characters : null;
}

// Whether pair `b` follows pair `a` in a stretch of paired characters: "京都" follows "東京".
function follows(a, b) {
  var first = charactersOfPair(a), second = charactersOfPair(b);
  return !!first && !!second && first[1] === second[0];
}

var HIRAGANA = /^[\u3040-\u309f]/;
var HIRAGANA_ALONE = /^[\u3040-\u309f]+$/;

// Whether a pair holds a hiragana: in a word of kanji or katakana, most often a particle or a
// word's ending ("名の" and "の変" in "ホスト名の変更", "する" in "インストールする"), which a page
// may put otherwise ("ホスト名を変更", "インストールします"); the word's other pairs say what it
// is about.
function holdsHiragana(part) {
  var characters = charactersOfPair(part);
  return !!characters && (HIRAGANA.test(characters[0]) || HIRAGANA.test(characters[1]));
}

// What marks a query word in a text: the stretches that its pairs that `kept` keeps make, each
// as text (following pairs joined: "ホス", "スト" and "ト名" make "ホスト名"), a part that is no
// pair as it is; stretches of hiragana alone (a particle, an ending) only when nothing else is
// left.
function stretchesOf(word, kept) {
  var stretches = [], parts = searchWordsOf(word), open = false;
  parts.forEach(function (part, p) {
    if (!kept(part)) {
      open = false;
      return;
    }
    var pair = charactersOfPair(part);
    if (open && pair && follows(parts[p - 1], part)) stretches[stretches.length - 1] += pair[1];
    else stretches.push(part);
    open = !!pair;
  });
  var others = stretches.filter(function (stretch) { return !HIRAGANA_ALONE.test(stretch); });
  return others.length ? others : stretches;
}
