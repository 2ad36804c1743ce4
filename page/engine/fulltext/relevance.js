// The full-text search's relevance model: one score per item, from its caption and from the
// sections of its page. For each query word, a caption match counts most (graded as the caption
// engine grades it: whole word, word start, inside a word, nearer the start higher), then the
// page's best section for the word (its posting's weight, which the build works out from the
// heading and the text against the section's length, so a long page does not win by length),
// each times the word's rarity over the pages. A section that holds every word adds a bonus, the
// more the more strongly it holds them; so does a caption that holds every word, or the whole
// query as a phrase. A word also stands for the commonest few words it starts (as it matches word
// starts in captions; nearly as itself when only a few letters longer), the last word as typed
// for more, and for the site's words that share its stem, a little less than itself
// (word_forms.js); a word that finds nothing and is a compound stands for the words it is
// written of, together (compounds.js). A word that is not itself a common word of the site, and
// is rare beside them, also stands for the common words one slip away, and a long word that
// finds nothing for the words of the site near it a slip or two away (long_slips.js), but an
// item that needs such a slip ranks after every item that does not. Short common words ("a",
// "of", "the") match whole words only.

// Its numbers are RANKING.fullText, RANKING.prefixes, RANKING.forms, RANKING.compounds,
// RANKING.slips, RANKING.longSlips and RANKING.shortCommon
// (ranking_settings.js). The highest weight of a posting is the index's (INDEX_WEIGHT_MOST).

function isShortCommon(word) {
  if (UNSPACED_SCRIPT.test(word)) return false;  // written without spaces: a word is any run
  var short = RANKING.shortCommon;
  if (word.length <= short.letters) return true;
  if (word.length > short.commonLetters) return false;
  if (fullText.commonWords.hasOwnProperty(word) && fullText.commonWords[word] < short.commonRank) return true;
  var postings = postingsOf(word);
  return !!postings && postings.pages >= short.pageShare * fullText.manifest.pages;
}

// Whether the visitor is still typing the last word: the query does not end in a blank or a
// closing quote.
function typingLastWord(raw) {
  return /[^\s"\u201c\u201d\u201e\u00ab\u00bb]$/.test(raw);
}

// The words of a query's groups as the index has them (searchWordsOf: a word in Chinese,
// Japanese or Korean as its pairs of characters), each once: { text, word (the query's word it
// comes from), pair (one of a word's pairs), between (for a pair, the pairs on either side of it
// in its stretch, else null), optional (a pair where two words most often meet, which an item
// need not hold: holdsHiragana, joinsScripts; unless all of its word's pairs are such), joint
// (joinsScripts), quoted, group (its number), typed (the last word as typed, which matches as
// a prefix) }.
function termsOf(plan, typing) {
  var terms = [], seen = {};
  plan.groups.forEach(function (group, g) {
    var words = group.text.split(" ");
    words.forEach(function (word, k) {
      var parts = searchWordsOf(word), added = [];
      parts.forEach(function (part, p) {
        var typed = typing && !group.quoted && g === plan.groups.length - 1 && k === words.length - 1 && p === parts.length - 1;
        if (seen.hasOwnProperty(part)) {
          seen[part].typed = seen[part].typed || typed;
          return;
        }
        var between = follows(parts[p - 1], part) && follows(part, parts[p + 1]) ? [parts[p - 1], parts[p + 1]] : null;
        var joint = joinsScripts(parts, p);
        seen[part] = { text: part, word: word, pair: !!charactersOfPair(part) || parts.length > 1, between: between,
          joint: joint, optional: joint || holdsHiragana(part), quoted: group.quoted, group: g, typed: typed };
        added.push(seen[part]);
      });
      if (added.length && added.every(function (term) { return term.optional; })) {
        // A kanji with its ending ("見る"): the kanji stands for the word, as the start of its
        // pairs ("見ます", "見て"); a word of hiragana alone needs its own pairs.
        var lone = loneCharacters(word).filter(function (character) { return !seen.hasOwnProperty(character); });
        if (!lone.length) added.forEach(function (term) { term.optional = false; });
        lone.forEach(function (character) {
          seen[character] = { text: character, word: word, pair: true, between: null, joint: false, optional: false, quoted: group.quoted, group: g, typed: false };
          added.push(seen[character]);
        });
      }
      terms.push.apply(terms, added);
    });
  });
  return terms;
}

// The terms without each pair of characters that no page and no caption holds between two pairs
// that are held: such a pair is the place where two words meet ("名変" in "ホスト名変更", typed
// for "ホスト名の変更" or "ホスト名 変更"), as if the visitor had typed a blank there, so that a
// query finds the same pages typed with or without spaces. A character that no held pair holds
// ("ホスト名削除" on a site without "削除") still finds nothing. An optional pair that nothing
// holds is left out too.
function withoutUnheldPairs(terms) {
  var byText = {}, kept = {};
  terms.forEach(function (term) { byText[term.text] = term; });
  function held(term) { return term.alternatives.length > 0 || term.captions.size > 0; }
  var left = terms.filter(function (term) {
    return held(term) || !term.optional && !(term.between && term.between.every(function (text) { return held(byText[text]); }));
  });
  // A pair joining katakana to kanji stays optional only while the pairs on either side stay:
  // once "名変" is left out of "ホスト名変更", "名" stands in "ト名" alone.
  left.forEach(function (term) { kept[term.text] = true; });
  left.forEach(function (term) {
    if (term.joint && !term.between.every(function (text) { return kept.hasOwnProperty(text); })) term.optional = false;
  });
  return left;
}

// The texts that mark a search's meaningful terms in captions and excerpts, [{ text, term (its
// number) }] in the query's order: each term's own, but a word of pairs marks as the stretches
// that its pairs make (stretchesOf), numbered as its first pair.
function markedTexts(terms) {
  var texts = [], kept = {}, meaningful = meaningfulTerms(terms);
  terms.forEach(function (term) { if (!term.optional) kept[term.text] = true; });
  terms.forEach(function (term, t) {
    if (meaningful.indexOf(term) < 0) return;
    if (!term.pair) texts.push({ text: term.text, term: t });
    else if (terms.findIndex(function (other) { return other.word === term.word; }) === t) {
      stretchesOf(term.word, function (part) { return kept.hasOwnProperty(part); }).forEach(function (text) { texts.push({ text: text, term: t }); });
    }
  });
  return texts;
}

// The common words of the site one slip away from a term that is not one of them itself.
function slipWords(term) {
  if (term.quoted || term.text.length < RANKING.slips.shortestWord || fullText.commonWords.hasOwnProperty(term.text)) return [];
  // Asked for each word as the visitor types, and three times a search: the common words are
  // walked once for each word.
  var known = fullText.slips[term.text];
  if (known) return known;
  var found = [], common = fullText.commonList;
  for (var k = 0; k < common.length && found.length < RANKING.slips.words; k++) {
    if (withinOneEdit(term.text, common[k])) found.push(common[k]);
  }
  return (fullText.slips[term.text] = found);
}

// The word pieces a query needs: those of its words, of the words they start (a piece or two),
// of their forms, of their slips and of the excluded words.
function wordPiecesForQuery(plan, typing) {
  var names = {};
  function add(word) { names[wordPieceName(word)] = true; }
  termsOf(plan, typing).forEach(function (term) {
    add(term.text);
    if (term.text.length > RANKING.shortCommon.letters && !term.quoted) {
      wordPiecesFrom(term.text, term.typed ? RANKING.prefixes.pieces : 1).concat(formPieces(term)).forEach(function (name) { names[name] = true; });
    }
    slipWords(term).forEach(add);
  });
  plan.excluded.forEach(function (group) { group.text.split(" ").forEach(add); });
  return Object.keys(names);
}

// Whether a term, a word written with spaces, finds nothing in the pages as it is: neither
// itself, nor a word it starts, nor a form of it.
function findsNothing(term) {
  var word = term.text;
  return !UNSPACED_SCRIPT.test(word) && !postingsOf(word) && !commonestWithPrefix(word, 1).length && !wordForms(term).length;
}

// What stands for a term in the pages' text: { word, postings, share, slip, form (a form of its
// stem, marked whole), inflected (the word itself or, most often, an inflection of it, which a
// heading holding it names) }.
function alternativesOf(term) {
  var found = [], prefixes = RANKING.prefixes;
  function add(word, share, slip, form, inflected) {
    var postings = postingsOf(word);
    if (postings) found.push({ word: word, postings: postings, share: share, slip: slip, form: form, inflected: inflected });
  }
  add(term.text, 1, false, false, true);
  if (term.short) return found;
  // A pair of characters is a whole word of the index: the words it starts are other pairs'
  // characters with a voicing mark ("スド" for "スト"), not its forms.
  if (!term.quoted && !charactersOfPair(term.text)) {
    var share = term.typed ? prefixes.typedShare : prefixes.wordStartShare, started = commonestWithPrefix(term.text, prefixes.words);
    started.forEach(function (word) {
      var inflection = word.length - term.text.length <= prefixes.inflectionLetters;
      add(word, inflection ? prefixes.inflectionShare : share, false, false, inflection);
    });
    wordForms(term).forEach(function (word) {
      if (started.indexOf(word) < 0) add(word, RANKING.forms.share, false, true, true);
    });
  }
  // Only a word that neither itself, nor the words it starts, nor its forms stand for looks for
  // long slips: asking the others (findsNothing) would walk their pieces again.
  var own = found.reduce(function (most, a) { return Math.max(most, a.postings.pages); }, 0), longSlips = found.length ? [] : longSlipWords(term);
  longSlips.forEach(function (word) { add(word, RANKING.slips.share, true, false, false); });
  slipWords(term).forEach(function (word) {
    var postings = postingsOf(word);
    if (postings && postings.pages >= RANKING.slips.rarity * own && longSlips.indexOf(word) < 0) add(word, RANKING.slips.share, true, false, false);
  });
  return found;
}

// How a term stands in the folded captions: item -> { kind, at, slip }, the best match of each
// item that holds it. A short common word matches whole words only; a slip, a whole word.
function captionMatches(term) {
  var matches = new Map(), count = itemCount();
  function visit(find, judge) {
    for (var i = nextItemWith(find, 1); i <= count; i = nextItemWith(find, i + 1)) {
      if (!matches.has(i)) matches.set(i, judge(index.folded[i]));
    }
  }
  var whole = " " + term.text + " ";
  if (term.short) {
    visit(whole, function (t) { return { kind: MATCH.WHOLE_WORD, at: t.indexOf(whole), slip: false }; });
  } else {
    visit(term.text, function (t) { return captionMatch(t, term.text); });
  }
  term.alternatives.forEach(function (alternative) {
    if (!alternative.slip) return;
    var slipped = " " + alternative.word + " ";
    visit(slipped, function (t) { return { kind: MATCH.WHOLE_WORD, at: t.indexOf(slipped), slip: true }; });
  });
  return matches;
}

function captionMatch(t, word) {
  var at = t.indexOf(" " + word + " ");
  if (at >= 0) return { kind: MATCH.WHOLE_WORD, at: at, slip: false };
  at = t.indexOf(" " + word);
  if (at >= 0) return { kind: MATCH.WORD_START, at: at, slip: false };
  return { kind: MATCH.INSIDE, at: t.indexOf(word) - 1, slip: false };
}

// A term's weight: higher the fewer pages hold it (all of them count when none do).
function termWeight(term) {
  var pages = 0, exact = term.alternatives.filter(function (a) { return a.word === term.text; });
  (exact.length ? exact : term.alternatives).forEach(function (a) { pages = Math.max(pages, a.postings.pages); });
  return rarity(fullText.manifest.pages, pages);
}

function holdsInText(term, i) {
  return term.alternatives.some(function (a) {
    var range = postingsRange(a.postings, i);
    return range[0] < range[1];
  });
}

function holdsTerm(term, i) {
  return term.captions.has(i) || holdsInText(term, i);
}

// The items that hold every term but the optional ones, in the caption or the text, and no
// excluded word. Starts from the term that the fewest items are likely to hold.
function matchingItems(allTerms, plan) {
  var terms = allTerms.filter(function (term) { return !term.optional; });
  var sizes = terms.map(function (term) {
    return term.alternatives.reduce(function (n, a) { return n + a.postings.pages; }, term.captions.size);
  });
  var first = sizes.indexOf(Math.min.apply(null, sizes)), count = itemCount(), seen = new Uint8Array(count + 1), start = [];
  function see(i) {
    if (i >= 1 && i <= count && !seen[i]) {  // past the list: an index written for a longer one
      seen[i] = 1;
      start.push(i);
    }
  }
  terms[first].captions.forEach(function (match, i) { see(i); });
  terms[first].alternatives.forEach(function (a) { a.postings.items.forEach(see); });
  var excluded = plan.excluded.map(function (group) {
    return { find: group.find, postings: group.single ? postingsOf(group.text) : null };
  });
  var found = [];
  start.forEach(function (i) {
    for (var t = 0; t < terms.length; t++) if (t !== first && !holdsTerm(terms[t], i)) return;
    for (var x = 0; x < excluded.length; x++) {
      if (foldedCaption(i).indexOf(excluded[x].find) >= 0) return;
      if (excluded[x].postings) {
        var range = postingsRange(excluded[x].postings, i);
        if (range[0] < range[1]) return;
      }
    }
    found.push(i);
  });
  return found;
}

function foldedCaption(i) {
  return index.folded[i];
}

// Per section number, while gatherSections() looks at one item: how many terms the section
// holds, the sum of their weighted strengths, and the best strength of the term at hand.
// sectionTerms[s] has bit t set when the section holds term t (for the first 31 terms),
// sectionNamed[s] when its heading holds the term itself or an inflection of it.
var sectionHeld = new Int32Array(256);
var sectionTerms = new Int32Array(256);
var sectionNamed = new Int32Array(256);
var sectionSums = new Float64Array(256);
var sectionBest = new Float64Array(256);

function roomForSection(s) {
  if (s < sectionHeld.length) return;
  sectionHeld = enlarged(sectionHeld, s + 1);
  sectionTerms = enlarged(sectionTerms, s + 1);
  sectionNamed = enlarged(sectionNamed, s + 1);
  sectionSums = enlarged(sectionSums, s + 1);
  sectionBest = enlarged(sectionBest, s + 1);
}

// Goes through item i's postings of every term: sets textBest[t] to term t's best strength in a
// section and exact[t] when a posting needs no slip, and returns the sections holding a term,
// with sectionHeld and sectionSums filled for them (clearSections() empties them again).
function gatherSections(i, terms, textBest, exact) {
  var touched = [];
  for (var t = 0; t < terms.length; t++) {
    var term = terms[t], mine = [];
    for (var x = 0; x < term.alternatives.length; x++) {
      var a = term.alternatives[x], range = postingsRange(a.postings, i);
      if (range[0] < range[1] && !a.slip) exact[t] = true;
      for (var p = range[0]; p < range[1]; p++) {
        var s = a.postings.sections[p], value = a.share * a.postings.weights[p] / INDEX_WEIGHT_MOST;
        roomForSection(s);
        if (!sectionBest[s]) mine.push(s);
        if (value > sectionBest[s]) sectionBest[s] = value;
        if (a.inflected && t < 31 && a.postings.weights[p] >= INDEX_WEIGHT_HEADING) sectionNamed[s] |= 1 << t;
      }
    }
    for (var m = 0; m < mine.length; m++) {
      var section = mine[m];
      if (!sectionHeld[section]) touched.push(section);
      sectionHeld[section]++;
      if (t < 31) sectionTerms[section] |= 1 << t;
      sectionSums[section] += term.weight * sectionBest[section];
      if (sectionBest[section] > textBest[t]) textBest[t] = sectionBest[section];
      sectionBest[section] = 0;
    }
  }
  return touched;
}

function clearSections(touched) {
  for (var k = 0; k < touched.length; k++) {
    var s = touched[k];
    sectionHeld[s] = sectionTerms[s] = sectionNamed[s] = sectionSums[s] = 0;
  }
}

// The bits (as sectionTerms has them) of the terms a heading must hold to name what the query
// asks: the meaningful ones but the optional pairs, of the first 31.
function namingMask(terms) {
  var all = 0;
  meaningfulTerms(terms).forEach(function (term) {
    var t = terms.indexOf(term);
    if (t < 31 && !term.optional) all |= 1 << t;
  });
  return all;
}

// Whether one of the touched sections has a heading that holds every meaningful term, of two or
// more (itself or an inflection: "Reading and Writing Files" for "read a file"): a heading that
// names what a question of several words asks names what its section is about, as a caption
// names its page. One word in a heading says less: a page has many headings.
function headingNamesAll(terms, touched) {
  var all = namingMask(terms), count = 0;
  for (var bits = all; bits; bits &= bits - 1) count++;
  for (var s = 0; s < touched.length && count > 1; s++) if ((sectionNamed[touched[s]] & all) === all) return true;
  return false;
}

// The terms of each group of several words (a "phrase", or a word with punctuation inside such as
// lru_cache), as bits like those of sectionTerms.
function phraseMasks(plan, terms) {
  var masks = [];
  plan.groups.forEach(function (group, g) {
    if (group.single) return;
    var mask = 0;
    group.text.split(" ").forEach(function (word) {
      searchWordsOf(word).forEach(function (part) {
        var t = indexOfTerm(terms, part);
        if (t >= 0 && t < 31) mask |= 1 << t;
      });
    });
    masks.push({ group: group, mask: mask });
  });
  return masks;
}

function indexOfTerm(terms, word) {
  for (var t = 0; t < terms.length; t++) if (terms[t].text === word) return t;
  return -1;
}

// Whether every group of several words stands in the caption as it is, or in one section.
function phrasesHeld(i, phrases, touched) {
  return phrases.every(function (phrase) {
    if (foldedCaption(i).indexOf(phrase.group.find) >= 0) return true;
    for (var s = 0; s < touched.length; s++) if ((sectionTerms[touched[s]] & phrase.mask) === phrase.mask) return true;
    return false;
  });
}

// How well item i matches: { score, band (1 when a word needed a slip), slipped (then the
// numbers of the terms that needed one, else null), pointer (1 when its page only points
// elsewhere), terms }, or null when a group of several words stands neither in the caption nor in
// one section.
function judgeItem(i, terms, plan, phrases) {
  var k = terms.length, textBest = new Float64Array(k), exact = [], together = 0;
  var touched = gatherSections(i, terms, textBest, exact), held = phrasesHeld(i, phrases, touched);
  for (var s = 0; s < touched.length && k > 1; s++) {
    if (sectionHeld[touched[s]] === k) together = Math.max(together, sectionSums[touched[s]]);
  }
  var named = headingNamesAll(terms, touched);
  clearSections(touched);
  if (!held) return null;
  var settings = RANKING.fullText, score = 0, weights = 0, slipped = null;
  for (var t = 0; t < k; t++) {
    var term = terms[t], match = term.captions.get(i);
    if (term.optional && !textBest[t] && !match) continue;  // adds nothing, and is no slip
    if (!exact[t] && !(match && !match.slip)) (slipped || (slipped = [])).push(t);
    var naming = named && !term.short && !term.optional ? settings.headingAsCaption : 0;
    score += term.weight * (settings.captionWeight * Math.max(captionScore(match), naming) + textBest[t]);
    weights += term.weight;
  }
  var caption = foldedCaption(i);
  score += settings.sectionTogether * together;
  if (k > 1 && terms.every(function (term) { return term.optional || term.captions.has(i); })) score += settings.together * weights;
  if (plan.groups.length > 1 ? caption.indexOf(plan.phrase) >= 0 : !plan.groups[0].single && caption.indexOf(plan.groups[0].whole) >= 0) {
    score += settings.captionPhrase * weights;
  }
  score += settings.captionCoverage * weights * filledShare(captionCovered(terms, i), caption.length);
  return { score: score, band: slipped ? 1 : 0, slipped: slipped, pointer: fullText.pointers.hasOwnProperty(i) ? 1 : 0, terms: terms, sections: null };
}

// What a caption match (or none) of a term scores, before the caption's weight: its kind, less
// a little far from the caption's start.
function captionScore(match) {
  if (!match) return 0;
  var lessFar = RANKING.fullText.captionNearness;
  return RANKING.fullText.captionKinds[match.kind] * (1 - lessFar + lessFar * nearness(Math.max(0, match.at)));
}

// The terms that choose a result's sections and are marked: short common words only when the
// query holds nothing else, as a section that holds "the" alone says nothing of the query.
function meaningfulTerms(terms) {
  var long = terms.filter(function (term) { return !term.short; });
  return long.length ? long : terms;
}

// The sections of a result's page that hold a meaningful word, best first: [{ section, terms
// (how many it holds), named (1 when its heading holds every one of them, itself or
// inflected: the section whose heading answers the query), score }]; worked out when the result
// is shown.
function resultSections(i, details) {
  if (!details.sections) {
    var terms = meaningfulTerms(details.terms), all = namingMask(terms);
    var touched = gatherSections(i, terms, new Float64Array(terms.length), []);
    details.sections = touched.map(function (s) {
      return { section: s, terms: sectionHeld[s], named: all && (sectionNamed[s] & all) === all ? 1 : 0, score: sectionSums[s] };
    });
    clearSections(touched);
    details.sections.sort(function (a, b) { return b.terms - a.terms || b.named - a.named || b.score - a.score || a.section - b.section; });
  }
  return details.sections;
}

// The characters of item i's folded caption that the terms it holds cover.
function captionCovered(terms, i) {
  var covered = 0;
  terms.forEach(function (term) { if (term.captions.has(i)) covered += term.text.length; });
  return covered;
}

// An item that would show as an empty line: no visible caption and no link. Told once an item.
var itemEmptiness = null;  // item -> 0 not yet told, 1 empty, 2 not

function emptyItem(i) {
  if (!itemEmptiness) itemEmptiness = new Uint8Array(itemCount() + 1);
  if (!itemEmptiness[i]) {
    var caption = captionOf(i), empty = !/\S/.test(visibleText(caption)) && !/<img\b/i.test(caption) && !/\S/.test(linkAddress(i));
    itemEmptiness[i] = empty ? 1 : 2;
  }
  return itemEmptiness[i] === 1;
}

// The full-text results of a plan, its word pieces loaded: { ranking, details (item -> what
// judgeItem found), terms, fixed (the plan with its slips spelled out, when some results need
// one; else null) }.
function rankFullText(plan, typing) {
  foldAll();
  var terms = termsOf(plan, typing);
  terms.forEach(function (term) {
    term.short = isShortCommon(term.text);
    term.alternatives = alternativesOf(term);
    term.captions = captionMatches(term);
  });
  terms = withoutUnheldPairs(terms);
  terms.forEach(function (term) { term.weight = termWeight(term); });
  var details = new Map(), judged = [], phrases = phraseMasks(plan, terms);
  matchingItems(terms, plan).forEach(function (i) {
    var judgement = emptyItem(i) ? null : judgeItem(i, terms, plan, phrases);
    if (!judgement) return;
    judgement.item = i;
    judged.push(judgement);
    details.set(i, judgement);
  });
  judged.sort(function (a, b) { return rankedBefore(a, b, a.item, b.item); });
  var items = judged.map(function (judgement) { return judgement.item; });
  return { ranking: new FullTextRanking(items), details: details, terms: terms, fixed: slipsSpelledOut(plan, terms, items, details) };
}

// The order of results: items that need no slip first, then those whose pages answer before
// those whose pages only point elsewhere (a moved page's stub, a redirect, a page of headings
// alone, which the build names: they would come first by the words of their titles), then the
// higher score, then the list's.
function rankedBefore(a, b, x, y) {
  return a.band - b.band || a.pointer - b.pointer || b.score - a.score || x - y;
}

// The results in rank order, for the page's results region.
function FullTextRanking(items) {
  this.items = items;
  this.length = items.length;
}

FullTextRanking.prototype.slice = function (from, to) {
  return this.items.slice(from, to);
};

// For the count line: the plan with each slipped word replaced by the common word that stands
// for it, and the query as typed with those words in quotes; null when no result needs a slip.
function slipsSpelledOut(plan, terms, items, details) {
  if (!items.length || details.get(items[items.length - 1]).band === 0) return null;
  var slipped = {};
  details.forEach(function (judgement) {
    if (judgement.slipped) judgement.slipped.forEach(function (t) { slipped[t] = true; });
  });
  return withWordsReplaced(plan, function (group, g) {
    if (!group.single) return null;
    var t = terms.findIndex(function (term) { return term.group === g; }), slips = t >= 0 && slipped[t] ? terms[t].alternatives.filter(function (a) { return a.slip; }) : [];
    return slips.length ? slips[0].word : null;
  });
}
