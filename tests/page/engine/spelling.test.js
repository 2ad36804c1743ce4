"use strict";
// Spelling slips: one edit away, transpositions, short words, and what a search does with them.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, buildIndex, rankedCaptions } = require("./engine_harness.js");

test("one insertion, deletion, substitution or swap of neighbours is one slip", () => {
  const engine = loadEngine([]);
  const cases = [
    ["address", "address", true],
    ["adress", "address", true],     // a letter left out
    ["addresss", "address", true],   // one too many
    ["addrass", "address", true],    // one wrong
    ["pritnf", "printf", true],      // two neighbours swapped
    ["ptinrf", "printf", false],     // two apart swapped
    ["adres", "address", false],     // two left out
    ["ab", "ba", true],
    ["", "a", true],
  ];
  for (const [a, b, near] of cases) {
    assert.equal(engine.withinOneEdit(a, b), near, a + " / " + b);
    assert.equal(engine.withinOneEdit(b, a), near, b + " / " + a);
  }
  assert.equal(engine.nearStart("adres", "addresses"), "addres");
  assert.equal(engine.nearStart("xyz", "addresses"), null);
});

const LIST = [
  "Change your address", "Address book", "Postal address form", "Un-madressed letters",
  "Print with printf", "printf format strings", "Show the date", "the end",
];

test("RANKING.captions.commonSpelling: a word that starts no word of the list also brings the results of a common word one slip away", () => {
  for (const indexed of [false, true]) {
    const engine = loadEngine(LIST);
    if (indexed) buildIndex(engine);
    const found = engine.findResults("adress");
    assert.equal(found.fixed.raw, "address");
    assert.equal(found.fixed.typed, "\"adress\"");
    assert.deepEqual(rankedCaptions(engine, "adress"),
      ["Un-madressed letters", "Address book", "Postal address form", "Change your address"]);
  }
});

test("RANKING.slips.shortestWord: a query that finds nothing is tried with one slip per word; a quoted word is not", () => {
  for (const indexed of [false, true]) {
    const engine = loadEngine(LIST);
    if (indexed) buildIndex(engine);
    assert.equal(engine.findResults("pritnf").near, true);
    assert.deepEqual(rankedCaptions(engine, "pritnf"), ["Print with printf", "printf format strings"]);
    assert.deepEqual(rankedCaptions(engine, "\"pritnf\""), []);
    assert.deepEqual(rankedCaptions(engine, "dta"), ["Show the date"]);
    assert.deepEqual(rankedCaptions(engine, "dt"), [], "too short to be a slip");
  }
});

test("RANKING.captions.commonSpelling: a word one slip from a word of only two items may be a word of its own: nothing is added", () => {
  for (const indexed of [false, true]) {
    const engine = loadEngine(["A report", "Report card", "Terrepot shop"]);
    if (indexed) buildIndex(engine);
    assert.equal(engine.findResults("repot").fixed, null);
    assert.deepEqual(rankedCaptions(engine, "repot"), ["Terrepot shop"]);
  }
});
