// Slips in long words (RANKING.longSlips): a query word long enough that finds nothing, not even
// as the start of a word, stands for the words of the site a slip or two away from it that share
// its first letters. The index sorts its words and cuts the word pieces in that order, so such a
// word stands in the piece where the word typed would stand or in a neighbour: those few pieces
// are loaded, and only for such a word, so that a query with exact matches loads nothing more.
// The words found count as the slips of common words do (relevance.js): after every exact match,
// named on the count line and marked.

// Whether the site's words near `term` are looked at for its slips: a long word, not in quotes,
// that finds nothing in the pages as it is.
function looksForLongSlips(term) {
  var word = term.text;
  return !term.quoted && word.length >= RANKING.longSlips.shortestWord && findsNothing(term);
}

// The word pieces to load for the slips of a query's long words, once the pieces of its words
// are there.
function longSlipPieces(plan, typing) {
  var names = {};
  termsOf(plan, typing).forEach(function (term) {
    if (looksForLongSlips(term)) piecesNear(term.text).forEach(function (name) { names[name] = true; });
  });
  return Object.keys(names);
}

function startOf(word) {
  return word.slice(0, RANKING.longSlips.startLetters);
}

// The word pieces that the slips of `word` are looked for in: its own, then its neighbours
// after and before it in turn, among those that may hold words of its start.
function piecesNear(word) {
  var most = RANKING.longSlips.pieces, start = startOf(word);
  var first = wordPieceOf(start), last = wordPieceOf(start + "\uffff"), own = wordPieceOf(word), numbers = [own];
  for (var d = 1; numbers.length < most && (own - d >= first || own + d <= last); d++) {
    if (own + d <= last) numbers.push(own + d);
    if (own - d >= first && numbers.length < most) numbers.push(own - d);
  }
  return numbers.map(function (p) { return "w" + p; });
}

// The words of the site that `term` stands for as slips: those the fewest slips away (a word
// one slip away is what was meant rather than one two slips away, though that one be on more
// pages: "comprehnsion" is "comprehension", not "compression"), those on the most pages first,
// up to RANKING.slips.words.
function longSlipWords(term) {
  if (!looksForLongSlips(term)) return [];
  var typed = term.text, most = typed.length >= RANKING.longSlips.twoSlipsFrom ? 2 : 1, found = [];
  piecesNear(typed).forEach(function (name) {
    eachWordStarting(name, startOf(typed), function (word) {
      var slips = slipsApart(typed, word, most);
      if (slips <= most) found.push({ word: word, slips: slips, pages: postingsOf(word).pages });
    });
  });
  found.sort(function (a, b) { return a.slips - b.slips || b.pages - a.pages || (a.word < b.word ? -1 : 1); });
  return found.filter(function (entry) { return entry.slips === found[0].slips; })
    .slice(0, RANKING.slips.words).map(function (entry) { return entry.word; });
}

// The slips (letters added, left out, changed, two neighbours swapped) between a and b, or
// most + 1 when there are more than `most`. Rows of the edit distance with the swap, the row
// before last kept for it; it stops at the first row where every way costs more than `most`.
function slipsApart(a, b, most) {
  if (Math.abs(a.length - b.length) > most) return most + 1;
  var twoBack = null, back = [], row = null;
  for (var j = 0; j <= b.length; j++) back.push(j);
  for (var i = 1; i <= a.length; i++) {
    row = [i];
    var least = i;
    for (j = 1; j <= b.length; j++) {
      var slips = Math.min(back[j] + 1, row[j - 1] + 1, back[j - 1] + (a.charCodeAt(i - 1) === b.charCodeAt(j - 1) ? 0 : 1));
      if (twoBack && j > 1 && a.charCodeAt(i - 1) === b.charCodeAt(j - 2) && a.charCodeAt(i - 2) === b.charCodeAt(j - 1)) {
        slips = Math.min(slips, twoBack[j - 2] + 1);
      }
      row.push(slips);
      least = Math.min(least, slips);
    }
    if (least > most) return most + 1;
    twoBack = back;
    back = row;
  }
  return Math.min(back[b.length], most + 1);
}
