// Excerpts and section links under a result: about EXCERPT_WORDS words of the page's best
// section, the stretch that holds the most of the query's words, with those words marked, and
// links to the page's best sections when several hold the query's words. Text from the pages
// only ever goes in as text nodes.

var EXCERPT_WORDS = 30;
var SECTION_LINKS = 3;
var SECTIONS_LOADED = 4;   // sections whose text a result loads: the best, and a few for links
var ELLIPSIS = "\u2026";
// A word of the pages' text: a run between the separators that folding turns into blanks.
var TEXT_WORD = /[^\s\p{P}\p{S}\p{Z}\p{Cc}]+/gu;
var ASCII_ONLY = /^[\x00-\x7f]*$/;

// What the excerpts mark for a search: folded word -> the number of its term, and the typed
// prefix of the last word with its term's number. Short common words are marked only when the
// query holds nothing else.
function excerptMarks(terms) {
  var marks = { words: {}, prefix: null, prefixTerm: -1, order: [] };
  var marked = terms.every(function (term) { return term.short; }) ? terms : terms.filter(function (term) { return !term.short; });
  marked.forEach(function (term) {
    var t = terms.indexOf(term);
    marks.words[term.text] = t;
    marks.order.push(t);
    term.alternatives.forEach(function (a) {
      if (a.slip && !marks.words.hasOwnProperty(a.word)) marks.words[a.word] = t;
    });
    if (term.typed && !term.short) {
      marks.prefix = term.text;
      marks.prefixTerm = t;
    }
  });
  return marks;
}

// The sections of item i whose text a result needs: its best few, or its first when no
// section holds a word.
function sectionsToLoad(details) {
  if (!details.sections.length) return [0];
  return details.sections.slice(0, SECTIONS_LOADED).map(function (s) { return s.section; });
}

function foldedWord(word) {
  return ASCII_ONLY.test(word) ? word.toLowerCase() : foldText(word).replace(/ /g, "");
}

// Where the first `length` folded characters of `word` end in it.
function rawPrefixEnd(word, length) {
  if (ASCII_ONLY.test(word)) return length;
  var map = foldWithMap(word);
  return length < map.to.length - 1 ? map.to[length] : word.length;
}

// The words of `text` that the search marks: [{ start, end, term, at (the word's number) }],
// and how many words the text has.
function markedWords(text, marks) {
  var found = [], count = 0, match;
  TEXT_WORD.lastIndex = 0;
  while ((match = TEXT_WORD.exec(text)) !== null) {
    var word = foldedWord(match[0]), start = match.index, end = start + match[0].length;
    if (marks.words.hasOwnProperty(word)) {
      found.push({ start: start, end: end, term: marks.words[word], at: count });
    } else if (marks.prefix !== null && word.lastIndexOf(marks.prefix, 0) === 0) {
      found.push({ start: start, end: start + rawPrefixEnd(match[0], marks.prefix.length), term: marks.prefixTerm, at: count });
    }
    count++;
  }
  return { found: found, count: count };
}

// The stretch of EXCERPT_WORDS words that holds the most different marked terms, then the
// most marked words, the first such: [first word, end word).
function bestWindow(found, count) {
  var best = { terms: 0, words: 0, from: 0 }, held = {}, different = 0, right = 0;
  for (var left = 0; left < found.length; left++) {
    for (; right < found.length && found[right].at < found[left].at + EXCERPT_WORDS; right++) {
      if (!held[found[right].term]) different++;
      held[found[right].term] = (held[found[right].term] || 0) + 1;
    }
    if (different > best.terms || different === best.terms && right - left > best.words) {
      best = { terms: different, words: right - left, from: found[left].at, to: found[right - 1].at + 1 };
    }
    if (--held[found[left].term] === 0) different--;
  }
  if (!best.terms) return [0, Math.min(count, EXCERPT_WORDS)];
  var room = EXCERPT_WORDS - (best.to - best.from), first = Math.max(0, best.from - (room >> 1));
  var end = Math.min(count, first + EXCERPT_WORDS);
  return [Math.max(0, end - EXCERPT_WORDS), end];
}

// Where each word of `text` starts and ends, for the words [from, to).
function wordBounds(text, from, to) {
  var bounds = [], k = 0, match;
  TEXT_WORD.lastIndex = 0;
  while (k < to && (match = TEXT_WORD.exec(text)) !== null) {
    if (k >= from) bounds.push([match.index, match.index + match[0].length]);
    k++;
  }
  return bounds;
}

// How the marked words follow the query's order: 2 when its marked terms stand in that order
// side by side somewhere (a short word between them allowed), 1 when they come in that order,
// 0 otherwise or for fewer than two terms.
function queryOrder(found, order) {
  if (order.length < 2) return 0;
  var next = 0;
  for (var k = 0; k < found.length; k++) {
    if (found[k].term === order[0] && sideBySide(found, k, order)) return 2;
    if (next < order.length && found[k].term === order[next]) next++;
  }
  return next === order.length ? 1 : 0;
}

var SIDE_BY_SIDE = 2;  // the most words from one term to the next that count as side by side

function sideBySide(found, k, order) {
  for (var j = 1; j < order.length; j++) {
    var f = found[k + j];
    if (!f || f.term !== order[j] || f.at - found[k + j - 1].at > SIDE_BY_SIDE) return false;
  }
  return true;
}

// The excerpt of a section's text: { text, ranges (to mark, in text), order }.
function excerptOf(text, marks) {
  var words = markedWords(text, marks);
  var window = bestWindow(words.found, words.count);
  var bounds = wordBounds(text, window[0], window[1]);
  if (!bounds.length) return null;
  var start = window[0] > 0 ? bounds[0][0] : 0, end = window[1] < words.count ? bounds[bounds.length - 1][1] : text.length;
  var lead = start > 0 ? ELLIPSIS + " " : "", ranges = [];
  words.found.forEach(function (f) {
    if (f.start >= start && f.end <= end) ranges.push([lead.length + f.start - start, lead.length + f.end - start]);
  });
  var shown = lead + text.slice(start, end).replace(/^\s+|\s+$/g, "") + (end < text.length ? " " + ELLIPSIS : "");
  return { text: shown, ranges: ranges, order: queryOrder(words.found, marks.order) };
}

// What a result shows of its page, once the text pieces it needs are loaded (or failed):
// { excerpt (or null), links: [{ heading, id }] }, and how its order bonus stands.
function pageTextOf(i, details, marks) {
  var loaded = sectionsToLoad(details).map(function (s) { return sectionText(i, s); });
  var excerpt = null;
  for (var k = 0; k < loaded.length && !excerpt; k++) {
    if (loaded[k] && /\S/.test(loaded[k].text)) excerpt = excerptOf(loaded[k].text, marks);
  }
  var links = [];
  if (details.sections.length > 1) {
    loaded.forEach(function (section) {
      if (section && section.id && /\S/.test(section.heading) && links.length < SECTION_LINKS) links.push(section);
    });
  }
  return { excerpt: excerpt, links: links };
}

// The link of item i without its own fragment, with `id` as the fragment.
function sectionAddress(i, id) {
  var link = linkAddress(i), hash = link.indexOf("#");
  return (hash >= 0 ? link.slice(0, hash) : link) + "#" + id.replace(FRAGMENT_UNSAFE, encodeURIComponent);
}

// ASCII that a fragment cannot hold as it is; the browser encodes the rest itself.
var FRAGMENT_UNSAFE = /[^A-Za-z0-9\-._~!$&'()*+,;=:@\/?\u0080-\uffff]/g;

// Adds the excerpt and the section links of item i to its result `item`.
function addPageText(item, i, shown) {
  var text = shown.pageTexts.get(i);
  if (!text) return;
  if (text.excerpt) {
    var excerpt = element("p", "tv-excerpt");
    excerpt.appendChild(markedText(text.excerpt.text, text.excerpt.ranges));
    item.appendChild(excerpt);
  }
  if (!text.links.length) return;
  var list = element("ul", "tv-sections");
  text.links.forEach(function (section) {
    var entry = document.createElement("li"), link = document.createElement("a");
    link.setAttribute("href", sectionAddress(i, section.id));
    link.appendChild(document.createTextNode(section.heading));
    entry.appendChild(link);
    list.appendChild(entry);
  });
  item.appendChild(list);
}
