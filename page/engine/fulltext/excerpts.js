// What a result shows of its page, as text: an excerpt of about RANKING.excerpt.words words of
// the page's best section, the stretch that holds the most of the query's words, with the
// ranges of those words to mark, and the page's best sections to link to when several hold the
// query's words. search_page.js puts them under the result.

// A run of letters longer than an excerpt (base64 in <pre>, Chinese without punctuation) counts a
// word for each RUN_PIECE of its characters, and an excerpt is cut between them.
var RUN_PIECE = RANKING.excerpt.longest / RANKING.excerpt.words;
// Characters read on either side of the stretch for the words around it: more than an excerpt
// shows, so that a word that the reach cuts is never shown.
var WORDS_REACH = RANKING.excerpt.longest * 1.5;
var ELLIPSIS = "\u2026";
// A word of the pages' text: a run between the separators that folding turns into blanks.
var WORD_CHARACTER = "[^\\s\\p{P}\\p{S}\\p{Z}\\p{Cc}]";
var TEXT_WORD = new RegExp(WORD_CHARACTER + "+", "gu");
var ONE_WORD_CHARACTER = new RegExp("^" + WORD_CHARACTER + "$", "u");
// Text that folds by lowering its case alone: its words are runs of ASCII letters and digits.
var FOLDS_BEYOND_ASCII = /(?![\x00-\x7f])[\p{L}\p{N}\p{M}\p{Cf}\p{Co}]/u;

// What the excerpts mark for a search: folded word (a term, or a slip or a form that stands for
// one) -> the number of its term, the starts of words
// that a term stands for ({ text, term }: the term itself, but in quotes), and the marked terms in
// the query's order. Short common words are marked only when the query holds nothing else.
function excerptMarks(terms) {
  var marks = { words: {}, prefixes: [], order: [], pattern: undefined };
  markedTexts(terms).forEach(function (marked) {
    var term = terms[marked.term], t = marked.term;
    if (marks.order.indexOf(t) < 0) marks.order.push(t);
    if (!term.pair) {
      marks.words[term.text] = t;
      term.alternatives.forEach(function (a) {
        if ((a.slip || a.form) && !marks.words.hasOwnProperty(a.word)) marks.words[a.word] = t;
      });
    }
    // Pairs mark inside runs of letters alone, where a quote changes nothing.
    if (term.pair || !term.quoted && !term.short) marks.prefixes.push(marked);
  });
  return marks;
}

// The part of folded word `word` to mark: { term, length } (its whole length for a whole word),
// or null.
function markOf(word, marks) {
  if (marks.words.hasOwnProperty(word)) return { term: marks.words[word], length: word.length };
  for (var k = 0; k < marks.prefixes.length; k++) {
    if (word.lastIndexOf(marks.prefixes[k].text, 0) === 0) return { term: marks.prefixes[k].term, length: marks.prefixes[k].text.length };
  }
  return null;
}

// The text piece that a result of item i loads: that of its best section, or of its first when
// no section holds a word. Its links come from the best sections in the same piece, so that
// a result loads one piece and shows the same whatever the page loaded before.
function textPieceOfResult(i, details) {
  return textPieceName(i, bestSectionOf(i, details));
}

// The routing piece that finds that text piece.
function routePieceOfResult(i, details) {
  return routePieceName(i, bestSectionOf(i, details));
}

function bestSectionOf(i, details) {
  var sections = resultSections(i, details);
  return sections.length ? sections[0].section : 0;
}

// The best sections of a result that lie in the text piece of the best one: [{ section, score }]
// as resultSections() gives them, or section 0 alone when none holds a word.
function sectionsShown(i, details) {
  var sections = resultSections(i, details);
  if (!sections.length) return [{ section: 0, score: 0 }];
  var piece = textPieceOfResult(i, details);
  return sections.slice(0, RANKING.excerpt.sectionsLinked).filter(function (s) { return textPieceName(i, s.section) === piece; });
}

// Where the search's words stand in `text`: [{ start, end (of the part to mark), term }] in
// order. Text whose words are ASCII is read with one regular expression; other text word by word;
// runs without words to go by on their own.
function markedWords(text, marks) {
  var folds = NON_ASCII.test(text) && FOLDS_BEYOND_ASCII.test(text);
  var found = folds ? markedWordsFolded(text, marks) : markedWordsAscii(text, marks), runs = runsWithoutWords(text, folds);
  if (!runs.length) return found;
  // A mark that the words gave in such a run (at the run's start) is found again inside it.
  found = found.filter(function (f) { return !runs.some(function (run) { return f.start >= run[0] && f.start < run[1]; }); });
  runs.forEach(function (run) { found = found.concat(markedInRun(text, run, marks)); });
  return withoutOverlaps(found);
}

// The runs of letters in `text` that have no words to go by: [[start, end)]. Those longer than
// an excerpt, and those holding Chinese, Japanese or Korean, which the index keeps as pairs of
// characters.
function runsWithoutWords(text, folds) {
  var runs = [], match;
  if (text.length <= RANKING.excerpt.longest && !folds) return runs;
  TEXT_WORD.lastIndex = 0;
  while ((match = TEXT_WORD.exec(text)) !== null) {
    PAIRED_CHARACTER.lastIndex = 0;
    if (match[0].length > RANKING.excerpt.longest || folds && PAIRED_CHARACTER.test(match[0])) {
      runs.push([match.index, match.index + match[0].length]);
    }
  }
  return runs;
}

// A run without words to go by: the query's words that mark the words they start (neither in
// quotes nor short common words) are marked anywhere inside it, as the caption engine marks words
// in scripts written without spaces.
function markedInRun(text, run, marks) {
  var map = foldWithMap(text.slice(run[0], run[1])), found = [];
  marks.prefixes.forEach(function (prefix) {
    for (var at = map.text.indexOf(prefix.text); at >= 0; at = map.text.indexOf(prefix.text, at + 1)) {
      found.push({ start: run[0] + map.from[at], end: run[0] + map.to[at + prefix.text.length - 1], term: prefix.term });
    }
  });
  return found;
}

// `found` in order, each mark that overlaps one before it joined to it when both mark the same
// term (the overlapping pairs of one word: "東京" and "京都" mark "東京都"), else left out.
function withoutOverlaps(found) {
  var kept = [], end = 0;
  found.sort(function (a, b) { return a.start - b.start || b.end - a.end; });
  found.forEach(function (f) {
    var last = kept[kept.length - 1];
    if (f.start >= end) kept.push(f);
    else if (f.term === last.term && f.end > last.end) last.end = f.end;
    else return;
    end = kept[kept.length - 1].end;
  });
  return kept;
}

// The regular expression that finds the marked words in ASCII text, null when none is ASCII:
// the whole words, then any word that a marked prefix starts.
function asciiPattern(marks) {
  if (marks.pattern === undefined) {
    var choices = Object.keys(marks.words).filter(function (word) { return LETTERS_AND_DIGITS.test(word); });
    marks.prefixes.forEach(function (prefix) {
      if (LETTERS_AND_DIGITS.test(prefix.text)) choices.push(prefix.text + "[a-z0-9]*");
    });
    marks.pattern = choices.length ? new RegExp("(?:^|[^a-z0-9])(" + choices.join("|") + ")(?![a-z0-9])", "gi") : null;
  }
  return marks.pattern;
}

function markedWordsAscii(text, marks) {
  var pattern = asciiPattern(marks), found = [], match;
  if (!pattern) return found;
  pattern.lastIndex = 0;
  while ((match = pattern.exec(text)) !== null) {
    var start = match.index + match[0].length - match[1].length, mark = markOf(match[1].toLowerCase(), marks);
    if (mark) found.push({ start: start, end: start + mark.length, term: mark.term });
    pattern.lastIndex = start + match[1].length;
  }
  return found;
}

function markedWordsFolded(text, marks) {
  var found = [], match;
  TEXT_WORD.lastIndex = 0;
  while ((match = TEXT_WORD.exec(text)) !== null) {
    var word = foldedWord(match[0]), mark = markOf(word, marks), start = match.index;
    if (!mark) continue;
    var end = start + (mark.length === word.length ? match[0].length : rawPrefixEnd(match[0], mark.length));
    found.push({ start: start, end: end, term: mark.term });
  }
  return found;
}

function foldedWord(word) {
  return !NON_ASCII.test(word) ? word.toLowerCase() : foldText(word).replace(/ /g, "");
}

// Where the first `length` folded characters of `word` end in it.
function rawPrefixEnd(word, length) {
  var map = foldWithMap(word);
  return length < map.to.length - 1 ? map.to[length] : word.length;
}

// The stretch of RANKING.excerpt.stretch characters that holds the most different marked terms, then
// the most marked words, the first such: [start, end) of the text, empty when nothing is marked.
function bestStretch(found) {
  var best = { terms: 0, words: 0, start: 0, end: 0 }, held = {}, different = 0, right = 0;
  for (var left = 0; left < found.length; left++) {
    for (; right < found.length && found[right].start < found[left].start + RANKING.excerpt.stretch; right++) {
      if (!held[found[right].term]) different++;
      held[found[right].term] = (held[found[right].term] || 0) + 1;
    }
    if (different > best.terms || different === best.terms && right - left > best.words) {
      best = { terms: different, words: right - left, start: found[left].start, end: found[right - 1].end };
    }
    if (--held[found[left].term] === 0) different--;
  }
  return [best.start, best.end];
}

// The words around text[start, end), at most RANKING.excerpt.words of them and
// RANKING.excerpt.longest characters, as many before as after where the text allows: [start, end) of the text, or null
// for a text without words.
function wordsAround(text, start, end) {
  var from = Math.max(0, start - WORDS_REACH), to = Math.min(text.length, end + WORDS_REACH), words = excerptWords(text, from, to);
  if (!words.length) return null;
  var first = 0, last = words.length - 1;
  while (first < last && words[first].end <= start) first++;
  while (last > first && words[last].start >= end) last--;
  var shown = widened(words, first, last);
  return { start: shown[0] === 0 && from === 0 ? 0 : words[shown[0]].start,
    end: shown[1] === words.length - 1 && to === text.length ? text.length : words[shown[1]].end };
}

// The words shown, [low, high] of `words`: those from `first` to `last` that fit, then a word
// after and one before in turn while they fit.
function widened(words, first, last) {
  var low = first, high = first;
  while (high < last && fitsExcerpt(words, low, high + 1)) high++;
  for (;;) {
    var before = low > 0 && fitsExcerpt(words, low - 1, high), after = high < words.length - 1 && fitsExcerpt(words, low, high + 1);
    if (!before && !after) return [low, high];
    if (before && (!after || first - low < high - last)) low--;
    else high++;
  }
}

function fitsExcerpt(words, low, high) {
  return high - low < RANKING.excerpt.words && words[high].end - words[low].start <= RANKING.excerpt.longest;
}

// The words of text[from, to) that an excerpt may show: [{ start, end }], a run longer than
// RANKING.excerpt.longest in pieces of RUN_PIECE characters.
function excerptWords(text, from, to) {
  var words = [], match;
  TEXT_WORD.lastIndex = from;
  while ((match = TEXT_WORD.exec(text)) !== null && match.index < to) {
    var end = match.index + match[0].length;
    if (end - match.index <= RANKING.excerpt.longest) words.push({ start: match.index, end: end });
    else addRunPieces(words, text, [match.index, end], to);
  }
  return words;
}

// The pieces of `run` that start before `to`, each RUN_PIECE characters but for a character
// written as two, which no piece cuts.
function addRunPieces(words, text, run, to) {
  for (var at = run[0]; at < run[1] && at < to;) {
    var next = Math.min(run[1], at + RUN_PIECE), code = text.charCodeAt(next - 1);
    if (next < run[1] && code >= 0xd800 && code <= 0xdbff) next++;
    words.push({ start: at, end: next });
    at = next;
  }
}

// Whether place `at` of `text` cuts a run of letters: the excerpt shows "…" there without a blank.
function cutsRun(text, at) {
  return ONE_WORD_CHARACTER.test(text.charAt(at - 1)) && ONE_WORD_CHARACTER.test(text.charAt(at));
}

// How the marked words follow the query's order: 2 when its marked terms stand in that order
// side by side somewhere, 1 when they come in that order, 0 otherwise or for fewer than two terms.
function queryOrder(found, order) {
  if (order.length < 2) return 0;
  var next = 0;
  for (var k = 0; k < found.length; k++) {
    if (found[k].term === order[0] && sideBySide(found, k, order)) return 2;
    if (next < order.length && found[k].term === order[next]) next++;
  }
  return next === order.length ? 1 : 0;
}

function sideBySide(found, k, order) {
  for (var j = 1; j < order.length; j++) {
    var f = found[k + j];
    if (!f || f.term !== order[j] || f.start - found[k + j - 1].end > RANKING.excerpt.sideBySide) return false;
  }
  return true;
}

// The excerpt of a section's text: { text, ranges (to mark, in text), order }, or null for a
// text without words.
function excerptOf(text, marks) {
  var found = markedWords(text, marks), stretch = bestStretch(found), around = wordsAround(text, stretch[0], stretch[1]);
  if (!around) return null;
  var lead = around.start === 0 ? "" : cutsRun(text, around.start) ? ELLIPSIS : ELLIPSIS + " ";
  var tail = around.end === text.length ? "" : cutsRun(text, around.end) ? ELLIPSIS : " " + ELLIPSIS;
  var shown = text.slice(around.start, around.end), trimmed = shown.replace(/^\s+/, "");
  var offset = lead.length - (shown.length - trimmed.length) - around.start, ranges = [];
  found.forEach(function (f) {
    // A mark in a run that the excerpt cuts is marked as far as it is shown.
    var start = Math.max(f.start, around.start), end = Math.min(f.end, around.end);
    if (start < end) ranges.push([start + offset, end + offset]);
  });
  return { text: lead + trimmed.replace(/\s+$/, "") + tail, ranges: ranges, order: queryOrder(found, marks.order) };
}

// What a result shows of its page, once the text pieces it needs are loaded (or failed):
// { excerpt (or null), links: [{ heading, id }], strength (how strongly the excerpt's section
// holds the words: the sum of their weights times their strengths there) }.
function pageTextOf(i, details, marks) {
  var shown = sectionsShown(i, details), loaded = shown.map(function (s) { return sectionText(i, s.section); });
  var excerpt = null, strength = 0;
  for (var k = 0; k < loaded.length && !excerpt; k++) {
    if (loaded[k] && /\S/.test(loaded[k].text)) {
      excerpt = excerptOf(loaded[k].text, marks);
      strength = shown[k].score;
    }
  }
  // Sections that hold the words in a heading or the description alone: the text that follows.
  var after = excerpt ? null : textAfter(i, shown[0].section);
  if (after) excerpt = excerptOf(after.text, marks);
  var links = [];
  if (resultSections(i, details).length > 1) {
    loaded.forEach(function (section) {
      if (section && section.id && /\S/.test(section.heading) && links.length < RANKING.excerpt.sectionLinks) links.push(section);
    });
  }
  return { excerpt: excerpt, links: links, strength: strength };
}
