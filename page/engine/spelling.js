// Spelling slips: a word one insertion, deletion, substitution or swap away from a word of
// the list. A query word that starts no word of the list but is one slip from a common word
// also brings that word's results, after the others (respelled); a query that finds nothing
// at all is tried again with one slip per word (findNear).

// True when a and b differ by at most one insertion, deletion, substitution or swap of two
// neighbouring letters.
function withinOneEdit(a, b) {
  var la = a.length, lb = b.length;
  if (la - lb > 1 || lb - la > 1) return false;
  var i = 0;
  while (i < la && i < lb && a.charCodeAt(i) === b.charCodeAt(i)) i++;
  if (i === la && i === lb) return true;
  if (la === lb) {
    if (a.slice(i + 1) === b.slice(i + 1)) return true;
    return i + 1 < la && a.charAt(i) === b.charAt(i + 1) && a.charAt(i + 1) === b.charAt(i) &&
      a.slice(i + 2) === b.slice(i + 2);
  }
  return la > lb ? a.slice(i + 1) === b.slice(i) : a.slice(i) === b.slice(i + 1);
}

// The start of `candidate` that is one slip away from `word`, or null.
function nearStart(word, candidate) {
  for (var k = word.length - 1; k <= word.length + 1; k++) {
    if (k >= 1 && k <= candidate.length && withinOneEdit(word, candidate.slice(0, k))) {
      return candidate.slice(0, k);
    }
  }
  return null;
}

// Words in quotes are taken as typed: no other spelling stands in for them.
function canBeNear(group) {
  return group.single && !group.quoted && group.text.length >= RANKING.slips.shortestWord;
}

// What satisfies each group in a search for similar spellings: its own text anywhere, or a
// whole word that starts one slip away from it. `mark` is what to highlight.
function nearOptions(plan) {
  var known = allWords();
  return plan.groups.map(function (group) {
    var options = [{ text: group.find, mark: group.text }];
    if (!canBeNear(group)) return options;
    for (var w = 0; w < known.length; w++) {
      var start = nearStart(group.text, known[w]);
      if (start !== null) options.push({ text: " " + known[w] + " ", mark: start });
    }
    return options;
  });
}

// The texts to highlight in folded text t, or null when t does not match the options.
function nearNeedles(t, plan) {
  var needles = [];
  for (var g = 0; g < plan.near.length; g++) {
    var options = plan.near[g], found = null;
    for (var o = 0; o < options.length && found === null; o++) {
      if (t.indexOf(options[o].text) >= 0) found = options[o].mark;
    }
    if (found === null) return null;
    needles.push(found);
  }
  for (var x = 0; x < plan.excluded.length; x++) {
    if (t.indexOf(plan.excluded[x].text) >= 0) return null;
  }
  return needles;
}

// Items in list order that match with one slip per word. Only the items holding an option of
// the group with the fewest options are tested.
function findNear(plan) {
  var found = [];
  if (!plan.groups.some(canBeNear)) return found;
  plan.near = nearOptions(plan);
  var fewest = plan.near[0];
  plan.near.forEach(function (options) {
    if (options.length < fewest.length) fewest = options;
  });
  var count = itemCount(), candidates = [];
  fewest.forEach(function (option) {
    for (var i = nextItemWith(option.text, 1); i <= count; i = nextItemWith(option.text, i + 1)) {
      candidates.push(i);
    }
  });
  candidates.sort(function (x, y) { return x - y; });
  for (var k = 0; k < candidates.length; k++) {
    var i = candidates[k];
    if (i !== candidates[k - 1] && nearNeedles(index.folded[i], plan) !== null) found.push(i);
  }
  return found;
}

// The most frequent word of the list one edit away from a group that starts no word there,
// when that word is common (RANKING.captions.commonSpelling); or null.
function commonSpelling(group) {
  if (!canBeNear(group)) return null;
  var known = allWords(), best = null, bestCount = RANKING.captions.commonSpelling - 1;
  if (nextItemWith(group.start, 1) <= itemCount()) return null;
  for (var w = 0; w < known.length; w++) {
    if (index.wordCounts[w] > bestCount && withinOneEdit(group.text, known[w])) {
      best = known[w];
      bestCount = index.wordCounts[w];
    }
  }
  return best;
}

// The plan with its slips replaced by common spellings, or null when it has none.
function respelled(plan) {
  return withWordsReplaced(plan, commonSpelling);
}

// The plan with the words that wordFor(group, g) gives in place of its groups (null keeps a
// group), or null when it gives none. `typed` is the raw query with each replaced word in
// quotes: the same search, exactly as typed.
function withWordsReplaced(plan, wordFor) {
  var changed = false, typed = plan.raw, groups = plan.groups.slice();
  for (var g = groups.length - 1; g >= 0; g--) {
    var word = wordFor(groups[g], g);
    if (word === null) continue;
    changed = true;
    groups[g] = makeGroup(word, false, groups[g].span);
    typed = typed.slice(0, groups[g].span[0]) + "\"" + typed.slice(groups[g].span[0], groups[g].span[1]) +
      "\"" + typed.slice(groups[g].span[1]);
  }
  if (!changed) return null;
  return withPhrases({ raw: textsOf(groups).join(" "), groups: groups, excluded: plan.excluded, typed: typed });
}

// The items that match `fixed` but not `plan`, by tier.
function onlyIn(fixed, plan) {
  return collect(fixed).map(function (items) {
    return items.filter(function (i) { return judgeText(plan, i, index.folded[i], null) < 0; });
  });
}
