// Compounds: a query word that the pages hold in no form (neither itself, nor a word it starts,
// nor a word of its stem) stands for the words of the site it is written of, each at least
// RANKING.compounds.shortestPart letters, with the letters that German, Dutch and the Nordic
// languages put between the words they join: "systemprotokolle" is "system" and "protokolle",
// "festplattenverschlüsselung" "festplatten" and "verschlusselung". Such a word is searched as its
// parts together, as a word with punctuation inside is: in one section, or in a caption that holds
// the word as typed. The fewest parts win, then the longest first part.
//
// Whether a part is a word of the site only its word piece tells, so the pieces load in rounds
// once the first has shown the word unknown: those of the word's starts, then those of the rests
// after the starts that are words (and, for a split into more parts, those of the rests' starts).
// Each round loads only what the splits looked at so far need.

var LINKING_LETTERS = ["", "s", "n", "en", "e", "es"];

// Whether a term is looked at as a compound: a word not in quotes, long enough for two parts,
// that finds nothing in the pages as it is.
function mayBeCompound(term) {
  return !term.quoted && term.text.length >= 2 * RANKING.compounds.shortestPart && findsNothing(term);
}

// The parts of the word of `term`, words of the site, or null. Notes in `needed` the word pieces
// not yet loaded that would tell more, for the fewest parts whose pieces are not all there: a
// split into more parts is looked at once those of fewer are settled.
function compoundParts(term, needed) {
  var noted = Object.keys(needed).length;
  for (var parts = 2; parts <= RANKING.compounds.mostParts; parts++) {
    var found = splitInto(term.text, parts, term.typed, needed);
    if (found || Object.keys(needed).length > noted) return found;
  }
  return null;
}

// `word` as `parts` words of the site, the longest first part first; the last may be the start
// of a word when the word is the last one typed, which the visitor may not have finished.
function splitInto(word, parts, typed, needed) {
  var shortest = RANKING.compounds.shortestPart;
  if (word.length < parts * shortest) return null;
  if (parts === 1) return isPart(word, typed, needed) ? [word] : null;
  for (var k = word.length - (parts - 1) * shortest; k >= shortest; k--) {
    var first = word.slice(0, k);
    if (!nearFirstPart(first, word) || !isPart(first, false, needed)) continue;
    var rest = restAfter(word, k, parts - 1, typed, needed);
    if (rest) return [first].concat(rest);
  }
  return null;
}

// The rest of `word` after its first `k` letters, and after the linking letters that stand
// there, split into `parts` words, or null.
function restAfter(word, k, parts, typed, needed) {
  for (var l = 0; l < LINKING_LETTERS.length; l++) {
    var linking = LINKING_LETTERS[l];
    if (word.slice(k, k + linking.length) !== linking) continue;
    var rest = splitInto(word.slice(k + linking.length), parts, typed, needed);
    if (rest) return rest;
  }
  return null;
}

// Whether a start of `word` lies in the word pieces looked in for its first part.
function nearFirstPart(first, word) {
  return wordPieceOf(word) - wordPieceOf(first) < RANKING.compounds.pieces;
}

// Whether `word` is a word of the site (or, `typed`, starts one), once its piece is there.
function isPart(word, typed, needed) {
  var name = wordPieceName(word);
  if (!partLoaded(name) && !pieceFailed(name)) needed[name] = true;
  return !!postingsOf(word) || typed && commonestWithPrefix(word, 1).length > 0;
}

// The word pieces that the compounds of a query need next; none once their splits are settled.
function compoundPieces(plan, typing) {
  var needed = {};
  termsOf(plan, typing).forEach(function (term) {
    if (mayBeCompound(term)) compoundParts(term, needed);
  });
  return Object.keys(needed);
}

// Loads the word pieces of a query's compounds round by round: a promise kept once every split
// is settled.
function loadCompoundPieces(plan, typing) {
  var names = compoundPieces(plan, typing);
  return names.length ? loadParts(names).then(function () { return loadCompoundPieces(plan, typing); }) : null;
}

// The plan with each word that is a compound as a group of its parts.
function withCompoundsSplit(plan, typing) {
  var last = plan.groups.length - 1, groups = plan.groups.map(function (group, g) {
    var term = { text: group.text, quoted: group.quoted, typed: typing && !group.quoted && g === last };
    var parts = group.single && mayBeCompound(term) ? compoundParts(term, {}) : null;
    return parts ? compoundGroup(group, parts) : group;
  });
  var split = groups.some(function (group, g) { return group !== plan.groups[g]; });
  return split ? withPhrases({ raw: plan.raw, groups: groups, excluded: plan.excluded }) : plan;
}

// The group of a compound's parts: they stand together in a section, or the caption holds the
// word as typed.
function compoundGroup(group, parts) {
  var made = makeGroup(parts.join(" "), false, group.span);
  made.find = group.text;
  return made;
}
