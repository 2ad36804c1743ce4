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
var KATAKANA = /^[\u30a0-\u30ff\u31f0-\u31ff\uff66-\uff9f]/;

// The script of a paired character, as far as it tells where Japanese words meet.
function scriptOf(character) {
  return HIRAGANA.test(character) ? "hiragana" : KATAKANA.test(character) ? "katakana" : "other";
}

function staysInScript(part) {
  var characters = charactersOfPair(part);
  return !!characters && scriptOf(characters[0]) === scriptOf(characters[1]);
}

// Pairs of a query word that stand where two words most often meet, which a page may join
// otherwise, and so need not hold:
// - a pair that holds a hiragana, in Japanese most often a particle or a word's ending ("名の"
//   and "の変" in "ホスト名の変更", "する" in "インストールする"; a page has "ホスト名を変更",
//   "インストールします");
function holdsHiragana(part) {
  var characters = charactersOfPair(part);
  return !!characters && (HIRAGANA.test(characters[0]) || HIRAGANA.test(characters[1]));
}

// - pair p of `parts` when it joins katakana and kanji, each in a stretch of two or more ("ド変"
//   in "パスワード変更"; a page has "パスワードの変更"). A character alone in its script ("名"
//   in "ホスト名") stands in no other pair, so that pair stays.
function joinsScripts(parts, p) {
  var characters = charactersOfPair(parts[p]);
  return !!characters && scriptOf(characters[0]) !== scriptOf(characters[1]) && follows(parts[p - 1], parts[p]) &&
    staysInScript(parts[p - 1]) && follows(parts[p], parts[p + 1]) && staysInScript(parts[p + 1]);
}

// The characters of a word that are neither hiragana nor beside another that is not: "見" in
// "見る", "変" in "変える". Their word's pairs all hold a hiragana.
function loneCharacters(word) {
  var units = [], lone = [], match;
  PAIRED_CHARACTER.lastIndex = 0;
  while ((match = PAIRED_CHARACTER.exec(word)) !== null) units.push({ text: match[0], start: match.index, end: PAIRED_CHARACTER.lastIndex });
  units.forEach(function (unit, k) {
    function kanaOrApart(other, touching) { return !other || !touching || HIRAGANA.test(other.text); }
    if (!HIRAGANA.test(unit.text) && kanaOrApart(units[k - 1], units[k - 1] && units[k - 1].end === unit.start) &&
        kanaOrApart(units[k + 1], units[k + 1] && units[k + 1].start === unit.end)) {
      lone.push(unit.text);
    }
  });
  return lone;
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
