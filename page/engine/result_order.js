// Results in rank order: the tiers of a search (and of its respelled form) as one list that
// is ordered only as far as the results on show reach into it.

// Whether item x ranks before item y: the higher score, else the list's order.
function before(scores, x, y) {
  return scores[x] > scores[y] || scores[x] === scores[y] && x < y;
}

// Puts the `want` best of items[from...] in order at `from`; the others follow, in no
// order. Cheaper than sorting them all when a tier is far larger than the results on show:
// only the items that make way for the best are moved.
function bringBestForward(items, from, want, scores) {
  var best = [], places = [], worst = -Infinity, worstItem = 0;  // the last of best, once full
  for (var k = from; k < items.length; k++) {
    var item = items[k], score = scores[item];
    if (score < worst || score === worst && item > worstItem) continue;
    var at = best.length;
    while (at > 0 && before(scores, item, best[at - 1])) at--;
    best.splice(at, 0, item);
    places.splice(at, 0, k);
    if (best.length > want) {
      best.pop();
      places.pop();
    }
    if (best.length === want) {
      worstItem = best[want - 1];
      worst = scores[worstItem];
    }
  }
  var end = from + best.length, inFront = {}, behind = [];
  places.forEach(function (place) {
    if (place < end) inFront[place] = true;
    else behind.push(place);
  });
  for (var front = from, b = 0; front < end; front++) if (!inFront[front]) items[behind[b++]] = items[front];
  for (k = 0; k < best.length; k++) items[from + k] = best[k];
}

// The results of a search in rank order: the tiers of one plan, then those of another. A tier
// is ordered only as far as the results on show reach into it.
function Ranking() {
  this.parts = [];  // { items, scores, ordered }: items[0...ordered) are in rank order; a part
                    // without scores keeps the order it has; one with items null stands
                    // for the tiers its make() returns
  this.items = [];  // the results ordered so far
  this.length = 0;
}

// `tiers.later`, when there, stands for the last tiers, made only when shown: how many items
// they hold, and make(), which returns them.
Ranking.prototype.add = function (tiers, plan) {
  var scores = plan && plan.groups.length ? plan.scores : null;
  for (var k = 0; k < tiers.length; k++) {
    if (!tiers[k].length) continue;
    this.parts.push({ items: tiers[k], scores: scores, ordered: scores ? 0 : tiers[k].length });
    this.length += tiers[k].length;
  }
  if (tiers.later && tiers.later.count) {
    this.parts.push({ items: null, make: tiers.later.make, scores: scores, ordered: 0 });
    this.length += tiers.later.count;
  }
};

// Puts the tiers that part p makes in its place.
Ranking.prototype.make = function (p) {
  var scores = this.parts[p].scores;
  var made = this.parts[p].make().filter(function (items) { return items.length; }).map(function (items) {
    return { items: items, scores: scores, ordered: 0 };
  });
  this.parts.splice.apply(this.parts, [p, 1].concat(made));
};

var SORT_WHOLE = 2000;  // a rest of a tier this small is sorted whole

// Item numbers of ranks [from, to).
Ranking.prototype.slice = function (from, to) {
  for (var p = 0, passed = 0; p < this.parts.length && this.items.length < to; p++) {
    if (this.parts[p].items === null) this.make(p);
    var part = this.parts[p], scores = part.scores;
    var start = this.items.length - passed;  // how much of this part is taken already
    passed += part.items.length;
    if (start >= part.items.length) continue;
    var want = to - this.items.length;
    if (part.ordered < start + want) {
      if (part.items.length - part.ordered <= Math.max(SORT_WHOLE, 4 * want)) {
        var rest = part.items.slice(part.ordered).sort(function (x, y) { return before(scores, x, y) ? -1 : 1; });
        part.items.length = part.ordered;
        rest.forEach(function (i) { part.items.push(i); });
        part.ordered = part.items.length;
      } else {
        bringBestForward(part.items, part.ordered, start + want - part.ordered, scores);
        part.ordered = start + want;
      }
    }
    for (var k = start; k < part.ordered && this.items.length < to; k++) this.items.push(part.items[k]);
  }
  return this.items.slice(from, to);
};
