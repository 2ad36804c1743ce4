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

test("a query is read up to 200 characters and 20 groups", () => {
  const long = "x".repeat(33000);
  assert.equal(engine.parseQuery(long).groups[0].text.length, 200);
  assert.equal(engine.parseQuery("\ud83d\ude00".repeat(150)).raw.length, 200, "never half a character");
  assert.equal(engine.parseQuery("\u6771" + "\ud83d\ude00".repeat(150)).raw.length, 199);
  const many = Array.from({ length: 15000 }, (_, k) => (k % 3 ? "w" : "-x") + k).join(" ").slice(0, 200);
  const plan = engine.parseQuery(many);
  assert.equal(plan.groups.length + plan.excluded.length, 20);
});
