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

test("the raw text of a query cut at 20 groups ends with the last group read", () => {
  const nineteen = Array.from({ length: 19 }, (_, k) => "w" + k).join(" ");
  const cases = [
    [nineteen + " w19", nineteen + " w19"],
    [nineteen + " w19 w20 w21", nineteen + " w19"],
    [nineteen + " \"a phrase\" w20", nineteen + " \"a phrase\""],
    [nineteen + " -w19 w20", nineteen + " -w19"],
    [nineteen + " \"\" - w19 w20", nineteen + " \"\" - w19"],  // parts that are no group do not count
  ];
  for (const [query, raw] of cases) assert.equal(engine.parseQuery(query).raw, raw, query);
});
