"use strict";
// Results in rank order: bringing the best page forward agrees with sorting everything.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, seeded } = require("./engine_harness.js");

const engine = loadEngine([]);

function fullSort(items, scores) {
  return items.slice().sort((x, y) => (engine.before(scores, x, y) ? -1 : 1));
}

test("the best `want` items come forward in order, and no item is lost", () => {
  const random = seeded(3);
  for (let round = 0; round < 300; round++) {
    const count = 1 + Math.floor(random() * 400);
    const scores = new Float64Array(count + 1);
    for (let i = 1; i <= count; i++) scores[i] = Math.floor(random() * 8) / 2;  // many ties
    const items = Array.from({ length: count }, (_, k) => k + 1).sort(() => random() - 0.5);
    const from = Math.floor(random() * Math.min(count, 20));
    const want = 1 + Math.floor(random() * 60);
    const head = items.slice(0, from);
    const expected = fullSort(items.slice(from), scores).slice(0, want);
    engine.bringBestForward(items, from, want, scores);
    assert.deepEqual(items.slice(0, from), head, "the items before `from` stay");
    assert.deepEqual(items.slice(from, from + expected.length), expected);
    assert.deepEqual(items.slice().sort((a, b) => a - b), Array.from({ length: count }, (_, k) => k + 1));
  }
});

test("a ranking shown page by page gives the order of a full sort", () => {
  const list = Array.from({ length: 5000 }, (_, k) => (k % 3 ? "word filler " + k : "filler word " + k));
  const paged = loadEngine(list);
  const found = paged.findResults("word");
  const pages = [];
  for (let from = 0; from < found.ranking.length; from += 50) pages.push(...found.ranking.slice(from, from + 50));
  const whole = loadEngine(list).findResults("word");
  assert.deepEqual(pages, whole.ranking.slice(0, whole.ranking.length));
  assert.equal(pages.length, 5000);
});
