"use strict";
// The search that comes before the work ahead (the page opened with ?q=), the one halfway
// through it, and the one on the ready index return the same items in the same order, over
// random lists and queries.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, buildIndex, ranked, seeded } = require("./engine_harness.js");

const WORDS = ["garden", "gardens", "tool", "tools", "shed", "red", "car", "carpet", "résumé", "resume",
  "Café", "cafe", "e-mail", "東京", "タワー", "a", "an", "the", "x1", "data", "date", "adress", "address"];
const DECORATIONS = [(w) => w, (w) => w, (w) => w.toUpperCase(), (w) => "<b>" + w + "</b>",
  (w) => w + "&amp;", (w) => "(" + w + ")", (w) => "pre" + w];

function pick(random, array) {
  return array[Math.floor(random() * array.length)];
}

function randomList(random) {
  const items = [];
  for (let n = 1 + Math.floor(random() * 120); n > 0; n--) {
    const words = [];
    for (let k = 1 + Math.floor(random() * 6); k > 0; k--) words.push(pick(random, DECORATIONS)(pick(random, WORDS)));
    items.push(words.join(random() < 0.2 ? "" : " "));
  }
  return items;
}

function randomQuery(random) {
  const parts = [];
  for (let k = 1 + Math.floor(random() * 3); k > 0; k--) {
    let word = pick(random, WORDS);
    const roll = random();
    if (roll < 0.2) word = word.slice(0, 1 + Math.floor(random() * word.length));  // a prefix
    else if (roll < 0.3) word = "-" + word;
    else if (roll < 0.4) word = "\"" + word + " " + pick(random, WORDS) + "\"";
    parts.push(word);
  }
  return parts.join(" ");
}

test("early, halfway and indexed searches agree", () => {
  const random = seeded(11);
  for (let round = 0; round < 60; round++) {
    const list = randomList(random);
    const queries = Array.from({ length: 12 }, () => randomQuery(random));
    const early = loadEngine(list);
    const halfway = loadEngine(list);
    const indexed = loadEngine(list);
    buildIndex(halfway, halfway.STAGE.FOLDED);
    buildIndex(indexed);
    for (const query of queries) {
      const expected = ranked(indexed, query);
      assert.deepEqual(ranked(early, query), expected, "early: " + query + " over " + JSON.stringify(list));
      assert.deepEqual(ranked(halfway, query), expected, "halfway: " + query);
    }
  }
});

test("a one-letter search ranks the same when its letter was prepared", () => {
  const random = seeded(5);
  const list = [];
  for (let k = 0; k < 400; k++) list.push(randomList(random).slice(0, 2).join(" "));
  const early = loadEngine(list);
  const indexed = loadEngine(list);
  buildIndex(indexed);
  for (const letter of ["a", "e", "t", "x", "1"]) {
    assert.ok(Object.prototype.hasOwnProperty.call(indexed.itemsHoldingCharacter, letter));
    assert.deepEqual(ranked(early, letter), ranked(indexed, letter), letter);
  }
});
