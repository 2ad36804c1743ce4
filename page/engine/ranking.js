// Ranking: which items match a plan, in which tier, and their scores within it. Two ways reach
// the same answer: before the index is ready, the folded texts are tested one by one
// (judgeText); once it is ready, a search of one word marks the items of the words holding it
// straight from their postings (tiersOfOneWord) and a search of several words tests only the
// items that hold every one (candidates). Both grade a word's match on one scale, MATCH, and
// score it with one function, groupScore, so they rank alike.

// How a query word stands in a caption: inside a word, at a word start, or a whole word.
// EXCLUDED is a mark above every kind of match, for items an excluded word leaves out.
var MATCH = { NONE: 0, INSIDE: 1, WORD_START: 2, WHOLE_WORD: 3, EXCLUDED: 4 };

// Results rank in tiers: the whole query as a phrase (a single word: whole), every word whole,
// every word at least at a word start, the rest.
var TIER_PHRASE = 0, TIER_WHOLE_WORDS = 1, TIER_WORD_STARTS = 2, TIER_INSIDE = 3;
var ONE_WORD_TIERS = [-1, TIER_INSIDE, TIER_WORD_STARTS, TIER_PHRASE];  // by MATCH, for one word

// Within a tier, a text scores for each group its weight times (RANKING.captions.wholeWord for
// a whole word, half of it for a word start, nothing inside a word; plus up to 1 for standing
// near the start), up to RANKING.captions.coverage for the share of the text that the groups
// fill, and up to RANKING.captions.queryOrder for neighbouring groups side by side in the
// query's order (half of it for in order).

// What a group adds to a score when it matches as `kind` at folded place `at`.
function groupScore(group, kind, at) {
  return group.weight * (RANKING.captions.wholeWord / 2 * (kind - MATCH.INSIDE) + nearness(at));
}

// A group's weight: higher the rarer it is in the list.
function weigh(plan) {
  var count = itemCount();
  plan.groups.forEach(function (group) {
    group.weight = rarity(count, wordFrequency(group));
  });
}

// How often a group occurs in the list as whole words. Before the counts are complete it is
// counted in the folded texts, which gives the same figure, so an early search ranks alike.
function wordFrequency(group) {
  if (group.single && index.stage >= STAGE.GATHERED) {
    var w = wordNumber(group.text);
    return w < 0 ? 0 : index.wordCounts[w];
  }
  if (index.stage >= STAGE.FOLDED && index.stage < STAGE.READY) {
    return index.pieces.reduce(function (n, piece) { return n + occurrences(piece, group.whole); }, 0);
  }
  var piece = longestPiece(group);
  var holding = index.stage === STAGE.READY ? itemsOfWordsHolding(piece) : itemsHoldingUnfolded(piece);
  for (var k = 0, n = 0; k < holding.length; k++) n += occurrences(index.folded[holding[k]], group.whole);
  return n;
}

// How often `whole` (a text between blanks) occurs in text; neighbours may share a blank.
function occurrences(text, whole) {
  var n = 0;
  for (var at = text.indexOf(whole); at >= 0; at = text.indexOf(whole, at + whole.length - 1)) n++;
  return n;
}

function holdsAny(t, groups) {
  for (var g = 0; g < groups.length; g++) if (t.indexOf(groups[g].find) >= 0) return true;
  return false;
}

// The rank tier of item i, whose folded text is t, for the plan, or -1 when it does not
// match; its score within the tier goes to plan.scores[i]. `known` is a group already known
// to occur in t (or null).
function judgeText(plan, i, t, known) {
  var groups = plan.groups, excluded = plan.excluded, g;
  for (g = 0; g < groups.length; g++) {
    if (groups[g] !== known && t.indexOf(groups[g].find) < 0) return -1;
  }
  if (excluded.length && holdsAny(t, excluded)) return -1;
  var tier = TIER_PHRASE, score = 0, covered = 0, inOrder = 0, previousAt = -1;
  for (g = 0; g < groups.length; g++) {
    var group = groups[g], kind = MATCH.WHOLE_WORD, at = t.indexOf(group.whole);
    if (at < 0) {
      kind = MATCH.WORD_START;
      at = t.indexOf(group.start);
      if (at < 0) {
        kind = MATCH.INSIDE;
        at = t.indexOf(group.find) - 1;
        tier = TIER_INSIDE;
      } else if (tier < TIER_WORD_STARTS) {
        tier = TIER_WORD_STARTS;
      }
    }
    score += groupScore(group, kind, at);
    covered += group.text.length;
    if (g > 0) inOrder += t.indexOf(plan.pairs[g - 1]) >= 0 ? 1 : at > previousAt ? 0.5 : 0;
    previousAt = at;
  }
  if (groups.length) score += RANKING.captions.coverage * filledShare(covered, t.length);
  if (groups.length > 1) {
    score += RANKING.captions.queryOrder * inOrder / (groups.length - 1);
    if (t.indexOf(plan.phrase) >= 0) tier = TIER_PHRASE;
    else if (tier === TIER_PHRASE) tier = TIER_WHOLE_WORDS;
  }
  plan.scores[i] = score;
  return tier;
}

// The items that may match the plan: those holding the piece of its groups that the fewest
// postings hold, and also each other piece that no more postings hold than there are items.
function candidates(plan) {
  var pieces = [];
  plan.groups.forEach(function (group) {
    group.text.split(" ").forEach(function (piece) {
      if (piece) pieces.push({ text: piece, postings: postingsHolding(piece) });
    });
  });
  pieces.sort(function (a, b) { return a.postings - b.postings; });
  var base = itemsOfWordsHolding(pieces[0].text), k, held = 1;
  pieces = pieces.slice(1).filter(function (piece) { return piece.postings <= itemCount(); });
  if (!pieces.length || pieces.length > 250 || base.length < PAGE_SIZE) return base;
  // An item's mark counts the pieces it holds, so far as they are checked in turn.
  scratchForItems();
  for (k = 0; k < base.length; k++) itemMarks[base[k]] = 1;
  pieces.forEach(function (piece) {
    eachWordHolding(piece.text, function (w) {
      var items = index.segmentItems[index.wordSegment[w]];
      for (var j = index.postStart[w]; j < index.postStart[w] + index.wordItems[w]; j++) {
        if (itemMarks[items[j]] === held) itemMarks[items[j]] = held + 1;
      }
    });
    held++;
  });
  var found = [];
  for (k = 0; k < base.length; k++) {
    if (itemMarks[base[k]] === held) found.push(base[k]);
    itemMarks[base[k]] = 0;
  }
  return found;
}

// Marks the items of word w with `kind` of match where that beats their mark so far, or
// equals it at an earlier place: the place of a word's first posting in an item, moved on by
// `offset`, where the query stands inside the word. `range` widens to the items marked.
function markItemsOfWord(w, offset, kind, range) {
  var items = index.segmentItems[index.wordSegment[w]], places = index.segmentPlaces[index.wordSegment[w]];
  var first = index.postStart[w], end = first + index.wordItems[w];
  for (var k = first; k < end; k++) {
    var i = items[k], place = places[k] + offset;
    if (kind > itemMarks[i] || kind === itemMarks[i] && place < itemPlacesFound[i]) {
      itemMarks[i] = kind;
      itemPlacesFound[i] = place;
    }
  }
  range.low = Math.min(range.low, items[first]);
  range.high = Math.max(range.high, items[end - 1]);
}

// Marks the items of every word that holds `text`, with the kind of match each word makes.
function markWordsHolding(text, range) {
  eachWordHolding(text, function (w, offset) {
    var kind = offset > 0 ? MATCH.INSIDE : index.vocabulary[w].length === text.length ? MATCH.WHOLE_WORD : MATCH.WORD_START;
    markItemsOfWord(w, offset, kind, range);
  });
}

// Takes the marked items into their tiers, in list order, with their scores as judgeText()
// gives them, and clears their marks. Items marked EXCLUDED, and those holding a group of
// `unwanted`, are left out.
function takeMarked(plan, tiers, range, unwanted) {
  var group = plan.groups[0], scores = plan.scores, starts = index.starts;
  for (var i = range.low; i <= range.high; i++) {
    var kind = itemMarks[i];
    if (!kind) continue;
    itemMarks[i] = 0;
    if (kind === MATCH.EXCLUDED || unwanted.length && holdsAny(index.folded[i], unwanted)) continue;
    // starts[i + 1] - starts[i] is the length of folded[i] and its line break.
    scores[i] = groupScore(group, kind, itemPlacesFound[i]) +
      RANKING.captions.coverage * filledShare(group.text.length, starts[i + 1] - starts[i] - 1);
    tiers[ONE_WORD_TIERS[kind]].push(i);
  }
}

// The tiers of a query of one word, straight from the words of the list that hold it: an
// item ranks by its best kind of match and the first place of that kind. The items of an
// excluded word are marked first, from its words too; an excluded phrase is looked for in
// the texts.
function tiersOfOneWord(plan, tiers) {
  var text = plan.groups[0].text, range = { low: Infinity, high: 0 };
  scratchForItems();
  if (!plan.excluded.length && itemsHoldingCharacter.hasOwnProperty(text) && tiersAtWordStarts(plan, tiers)) return;
  plan.excluded.forEach(function (group) {
    if (group.single) eachWordHolding(group.text, function (w) { markItemsOfWord(w, 0, MATCH.EXCLUDED, range); });
  });
  markWordsHolding(text, range);
  takeMarked(plan, tiers, range, plan.excluded.filter(function (group) { return !group.single; }));
}

// A query of one prepared character, which nearly every item holds: only the tiers that
// fill the first page, the whole word alone when it does, else with the word starts. The
// tiers after them are found when "Show more" reaches them (tiers.later); how many items
// they hold is known ahead. False, with no tier filled, when both are fewer than a page.
function tiersAtWordStarts(plan, tiers) {
  var text = plan.groups[0].text, range = { low: Infinity, high: 0 }, whole = wordNumber(text);
  if (whole >= 0) markItemsOfWord(whole, 0, MATCH.WHOLE_WORD, range);
  var shown = [TIER_PHRASE];
  if (whole < 0 || index.wordItems[whole] < PAGE_SIZE) {
    shown.push(TIER_WORD_STARTS);
    var words = index.vocabularyText, starts = index.vocabularyStarts;
    for (var at = words.indexOf("\n" + text), w; at >= 0; at = words.indexOf("\n" + text, starts[w + 1] - 1)) {
      w = wordAt(at + 1);
      if (w !== whole) markItemsOfWord(w, 0, MATCH.WORD_START, range);
    }
  }
  takeMarked(plan, tiers, range, []);
  var found = tiers[TIER_PHRASE].length + tiers[TIER_WORD_STARTS].length;
  if (found < PAGE_SIZE) {
    tiers[TIER_PHRASE].length = tiers[TIER_WORD_STARTS].length = 0;
    return false;
  }
  tiers.later = { count: itemsHoldingCharacter[text] - found, make: function () {
    var all = [[], [], [], []], range = { low: Infinity, high: 0 };
    markWordsHolding(text, range);
    takeMarked(plan, all, range, []);
    return all.filter(function (items, tier) { return shown.indexOf(tier) < 0; });
  } };
  return true;
}

// Scores by item: one table for a search and one for its respelled form, kept between
// searches (every item that a search ranks gets its score written).
var scoreTables = [];

function scoreTable(plan) {
  var k = plan.typed === undefined ? 0 : 1;
  if (!scoreTables[k]) scoreTables[k] = new Float64Array(itemCount() + 1);
  return scoreTables[k];
}

// Writes the additional tags into MsgBox, as every search does: the build puts their statement
// right before the loop below, which opens with the line that custom engine templates mark for
// it, and has nothing else to do.
function writeTags() {
  MsgBox.open();
  for(var i=1; i<=Keyword[0]; i++) break;
}

// The matching items of each rank tier, in list order. A query of exclusions only matches
// every item that holds none of them. The additional tags are written on the way (writeTags).
function collect(plan) {
  var tiers = [[], [], [], []];
  var searching = plan.groups.length + plan.excluded.length > 0;
  var anchor = plan.groups.length ? rarestGroup(plan) : null;
  if (searching) {
    if (!anchor) foldAll();  // exclusions alone test every item
    weigh(plan);
  }
  plan.scores = scoreTable(plan);
  // The items to test: until everything is folded (a search that comes with the page), those
  // that may hold the anchor, folded now; once the index is ready, those of the words
  // holding the piece of a group that the fewest hold, or for a single word, none: its tiers
  // come from the words. Otherwise every item, skipping to the next that holds the anchor.
  var indexed = anchor !== null && index.stage === STAGE.READY;
  var oneWord = indexed && plan.groups.length === 1 && anchor.single;
  var only = !anchor || oneWord ? null : index.stage < STAGE.FOLDED ? itemsHoldingUnfolded(longestPiece(anchor)) :
    indexed ? candidates(plan) : null;
  if (oneWord) tiersOfOneWord(plan, tiers);
  var next = 0, folded = index.folded;
  writeTags();
  for (var i = 1; i <= Keyword[0]; i++) {
    if (!searching || oneWord) break;
    if (only) {
      if (next >= only.length) break;
      i = only[next++];
    }
    var t = folded[i];
    if (!only && anchor && t.indexOf(anchor.find) < 0) {
      // Past a miss, jump to the next item that holds the rarest group: far cheaper than
      // testing the items in between unless nearly every item holds it.
      i = nextItemWith(anchor.find, i);
      if (i > Keyword[0]) break;
      t = folded[i];
    }
    var tier = judgeText(plan, i, t, only ? null : anchor);
    if (tier >= 0) tiers[tier].push(i);
  }
  return tiers;
}
