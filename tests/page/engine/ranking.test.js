"use strict";
// Ranking: each rule on a small list where the list's order would put the expected answer
// last. Every case runs before the work ahead (the early search) and once the index is ready.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, buildIndex, rankedCaptions } = require("./engine_harness.js");

function bothWays(list, query) {
  const early = loadEngine(list);
  const indexed = loadEngine(list);
  buildIndex(indexed);
  const results = rankedCaptions(early, query);
  assert.deepEqual(rankedCaptions(indexed, query), results, "early and indexed differ for " + query);
  return results;
}

const RULES = [
  // [rule, list, query, expected first]
  ["the whole query as a phrase comes first",
    ["tools for the garden", "garden tools"], "garden tools", "garden tools"],
  ["every word whole before word starts",
    ["gardening tips", "the garden"], "garden", "the garden"],
  ["word starts before inside a word",
    ["a garden", "den of thieves"], "den", "den of thieves"],
  ["near the start counts",
    ["a long caption about fruit like apple", "apple pie with fruit and cream"], "apple", "apple pie with fruit and cream"],
  ["RANKING.captions.coverage: a short caption the words fill counts more than a long one",
    ["apple and many other words in a long caption", "apple tart"], "apple", "apple tart"],
  ["more of the words whole counts",
    ["carpet redwood", "car redwood"], "car red", "car redwood"],
  ["RANKING.captions.queryOrder: the query's order side by side counts",
    ["car is red", "red fast car"], "red car", "red fast car"],
  ["a rare word counts for more than a common one",
    ["common one", "common two", "common three", "common xrare", "xcommon rare"], "common rare", "xcommon rare"],
  ["RANKING.captions.wholeWord: a whole word far in a caption counts more than a word start at its start",
    ["xden carpet", "xden and a few words before the car"], "den car", "xden and a few words before the car"],
  ["RANKING.captions.wholeWord, RANKING.captions.queryOrder: the words side by side in the query's order count more than the rarer word whole instead of at a word start",
    ["red one", "red two", "car reds", "red carts"], "red car", "red carts"],
  ["RANKING.captions.nearStart, RANKING.captions.coverage: a word a few letters in counts nearly as at the start, so a caption it fills more comes first",
    ["apple tart and cream", "a ripe apple"], "apple", "a ripe apple"],
  ["RANKING.captions.nearStart, RANKING.captions.coverage: a word a few words in counts far less than at the start, so a caption it fills a little more comes after",
    ["in a ripe apple", "apple tart and cream"], "apple", "apple tart and cream"],
  ["RANKING.captions.queryOrder, RANKING.captions.coverage: the query's order, apart, counts more than a caption the words fill a little more",
    ["car red", "red, a big car"], "red car", "red, a big car"],
  ["RANKING.captions.queryOrder, RANKING.captions.coverage: a caption the words fill counts more than their order far apart in a long one",
    ["red, and far on, a car", "car red"], "red car", "car red"],
  ["accents and case do not matter",
    ["Nothing here", "RÉSUMÉ tips"], "resume", "RÉSUMÉ tips"],
];

for (const [rule, list, query, first] of RULES) {
  test(rule, () => {
    assert.equal(list[list.length - 1], first, "the fixture puts the answer last");
    assert.equal(bothWays(list, query)[0], first);
  });
}

test("only captions that match equally well keep the list's order", () => {
  assert.deepEqual(bothWays(["red one", "blue", "red two", "red six"], "red"), ["red one", "red two", "red six"]);
});

test("every word must occur, anywhere; -word leaves out what it finds; exclusions alone list the rest", () => {
  const list = ["garden tools", "tool shed", "garden shed", "kitchen"];
  assert.deepEqual(bothWays(list, "shed garden"), ["garden shed"]);
  assert.deepEqual(bothWays(list, "shed -garden"), ["tool shed"]);
  assert.deepEqual(bothWays(list, "-garden -kitchen"), ["tool shed"]);
  assert.deepEqual(bothWays(list, "\"shed garden\""), []);
  assert.deepEqual(bothWays(list, "ool"), ["tool shed", "garden tools"]);
});

test("text without spaces matches anywhere inside it", () => {
  assert.deepEqual(bothWays(["東京タワーの夜景", "大阪城"], "タワー"), ["東京タワーの夜景"]);
  assert.deepEqual(bothWays(["東京タワーの夜景", "大阪城"], "\"京タ\""), ["東京タワーの夜景"]);
});

test("hidden parts of a caption's HTML are never matched", () => {
  const list = ["<b>Bold</b> move", "Plain <script>hidden()</script>", "Quiet <noscript>hidden</noscript>",
    "Tagged <img alt=\"hidden\">", "Coded caf&eacute; &amp; hidden&#33;"];
  assert.deepEqual(bothWays(list, "hidden"), ["Coded caf&eacute; &amp; hidden&#33;"]);
  assert.deepEqual(bothWays(list, "bold move"), ["<b>Bold</b> move"]);
  assert.deepEqual(bothWays(list, "cafe"), ["Coded caf&eacute; &amp; hidden&#33;"]);
});

test("a huge caption is compared up to its first 10,000 characters", () => {
  const huge = "start " + "a".repeat(10 * 1024 * 1024) + " needle";
  const engine = loadEngine(["a small caption", huge]);
  buildIndex(engine);
  assert.deepEqual(rankedCaptions(engine, "start").length, 1);
  assert.deepEqual(rankedCaptions(engine, "needle"), [], "past the limit");
  assert.ok(engine.index.folded[2].length < 10100);
});
