"use strict";
// Query parsing: words, phrases, exclusions, quotes and dashes alone, very long queries.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine } = require("./engine_harness.js");

const engine = loadEngine([]);

function groups(query) {
  const plan = engine.parseQuery(query);
  return { groups: plan.groups.map((g) => g.text), excluded: plan.excluded.map((g) => g.text) };
}

test("parses words, phrases and exclusions", () => {
  const cases = [
    ["garden tools", ["garden", "tools"], []],
    ["  Garden   TOOLS ", ["garden", "tools"], []],
    ["\"garden tools\" shed", ["garden tools", "shed"], []],
    ["\u201cgarden tools\u201d", ["garden tools"], []],
    ["garden -tools", ["garden"], ["tools"]],
    ["-\"old shed\" garden", ["garden"], ["old shed"]],
    ["e-mail", ["e mail"], []],            // punctuation inside a word: a phrase
    ["\"unclosed phrase", ["unclosed phrase"], []],
    ["\"\" - -- \"  \"", [], []],          // quotes and dashes alone are nothing
    ["-", [], []],
    ["Résumé", ["resume"], []],
  ];
  for (const [query, words, excluded] of cases) {
    assert.deepEqual(groups(query), { groups: words, excluded: excluded }, query);
  }
});

test("marks quoted words and keeps where each group stands in the query", () => {
  const plan = engine.parseQuery("adress \"adress\"");
  assert.deepEqual(plan.groups.map((g) => [g.quoted, g.span]), [[false, [0, 6]], [true, [7, 15]]]);
  assert.equal(plan.phrase, " adress adress ");
});

test("a phrase starts at a word start, unless its script is written without spaces", () => {
  assert.equal(engine.parseQuery("\"big tree\"").groups[0].find, " big tree");
  assert.equal(engine.parseQuery("\"東京 タワー\"").groups[0].find, "東京 タワー");
  assert.equal(engine.parseQuery("tree").groups[0].find, "tree");
});

test("a very long query parses every word", () => {
  const words = Array.from({ length: 2000 }, (_, k) => "w" + k);
  const plan = engine.parseQuery(words.join(" "));
  assert.equal(plan.groups.length, 2000);
  assert.equal(plan.pairs.length, 1999);
});
