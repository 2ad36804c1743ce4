"use strict";
// Slips in long words: a query word long enough that finds nothing stands for the words of the
// site a slip or two away, however rare (RANKING.longSlips), looked for in the word pieces near
// where it would stand. The sites list no common words, so that the slips of common words
// (fulltext_relevance.test.js) find nothing here.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFullTextEngine, searched } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

// A site of [caption, text] entries, each page one section of that text; a null text gives an
// item without a page.
async function search(entries, query, layout = {}) {
  const items = entries.map(([caption, text], k) => ({ caption, link: text === null ? "" : "page" + (k + 1) + ".html" }));
  const pages = [];
  entries.forEach(([, text], k) => {
    if (text !== null) pages.push({ item: k + 1, sections: [{ heading: "", id: "", text }] });
  });
  const engine = loadFullTextEngine(items, writeIndex(pages, { commonWords: 0, ...layout }));
  const found = await searched(engine, query);
  const captions = found.ranking.slice(0, found.ranking.length).map((i) => items[i - 1].caption);
  const wordPieces = engine.requested.filter((address) => /\/w\d+\.js$/.test(address));
  return { found, captions, wordPieces };
}

// "comprehension" on two pages of eight, beside words that share its start.
const PYTHON = [
  ["Loops", "for loops and while loops"],
  ["Lists", "a list comprehension builds a list"],
  ["Compiling", "compile the source"],
  ["Sets", "a set comprehension"],
  ["Guide", "a comprehensive guide"],
  ["Types", "complex numbers"],
  ["Strings", "compress strings"],
  ["Tuples", "tuples in a list"],
];

const SLIPS = [
  // [what, query, the query respelled or null when nothing is found, captions]
  ["a letter left out", "comprehnsion", "comprehension", ["Lists", "Sets"]],
  ["a letter added", "comprehensiion", "comprehension", ["Lists", "Sets"]],
  ["a letter changed", "comprehansion", "comprehension", ["Lists", "Sets"]],
  ["two neighbours swapped", "comprehensoin", "comprehension", ["Lists", "Sets"]],
  ["two slips: a letter left out and two swapped", "comprehnsoin", "comprehension", ["Lists", "Sets"]],
  ["two slips in a word beside one spelt right", "list comprehesnion", "list comprehension", ["Lists"]],
  ["but not three slips", "cmprehnsoin", null, []],
];

for (const [what, query, respelled, expected] of SLIPS) {
  test("a long word that finds nothing finds a rare word one or two slips away: " + what, async () => {
    const { found, captions } = await search(PYTHON, query);
    assert.deepEqual(captions.sort(), expected);
    assert.equal(found.fixed ? found.fixed.raw : null, respelled);
  });
}

test("the word it stands for is marked, and the count line names it with the word as typed in quotes", async () => {
  const { found } = await search(PYTHON, "list comprehnsion");
  assert.equal(found.fixed.typed, "list \"comprehnsion\"");
  assert.ok(found.needles.includes("comprehension"));
  assert.ok(Object.prototype.hasOwnProperty.call(found.marks.words, "comprehension"));
});

test("a long word in quotes is taken as typed", async () => {
  assert.deepEqual((await search(PYTHON, "\"comprehnsion\"")).captions, []);
});

test("RANKING.longSlips.shortestWord, RANKING.longSlips.twoSlipsFrom: a word of seven letters finds nothing a slip away; one of eight does", async () => {
  // Captions without the words, which the captions' own search would find a slip away.
  const entries = [["One", "a closure"], ["Two", "closures and scopes"], ["Three", "the loop"]];
  assert.deepEqual((await search(entries, "closrue")).captions, []);
  const { found, captions } = await search(entries, "closrues");
  assert.deepEqual(captions, ["Two"], "\"closure\", two slips away, is not as close");
  assert.equal(found.fixed.raw, "closures");
});

test("RANKING.longSlips.twoSlipsFrom: a word of eight letters may have two slips", async () => {
  const entries = [["Functions", "define a function"], ["Other", "the loop"]];
  assert.deepEqual((await search(entries, "funtcoin")).captions, ["Functions"]);
});

test("RANKING.longSlips.startLetters: a slip after the word's third letter is found, one in its first three is not", async () => {
  // One word piece holds every word, so that the pieces looked in find the word wherever it sorts.
  const layout = { wordPieceBytes: 100000 };
  assert.deepEqual((await search(PYTHON, "comrpehension", layout)).captions.sort(), ["Lists", "Sets"]);
  assert.deepEqual((await search(PYTHON, "copmrehension", layout)).captions, []);
});

test("an exact match comes first: an item whose caption holds the word as typed ranks before the slips", async () => {
  const entries = [["Lists", "a list comprehension"], ["Sets", "a set comprehension"], ["Comprehensoin notes", null]];
  const { captions } = await search(entries, "comprehensoin");
  assert.equal(captions[0], "Comprehensoin notes");
  assert.deepEqual(captions.slice(1).sort(), ["Lists", "Sets"]);
});

test("a long word that a page holds, or that starts a word there, is not respelled and loads no other word piece", async () => {
  // A word a piece, so that a slip's piece would be another.
  const entries = PYTHON.concat([["Typo", "a comprehensoin"]]);
  for (const [query, expected] of [["comprehensoin ", ["Typo"]], ["comprehensio", ["Lists", "Sets"]]]) {
    const { found, captions, wordPieces } = await search(entries, query, { wordPieceBytes: 1 });
    assert.deepEqual(captions.sort(), expected, query);
    assert.equal(found.fixed, null, query);
    assert.equal(wordPieces.length, 1, query + ": its own word piece only");
  }
});

test("only the closest words count, the one on the most pages named", async () => {
  // "comprehensions" two slips from the word typed, "comprehension" one: the pages of the word
  // two slips away are not results, however many.
  const closest = [["Lists", "a list comprehension"], ...Array(3).fill(["Many", "comprehensions"])];
  const one = await search(closest, "comprehensoin");
  assert.equal(one.found.fixed.raw, "comprehension");
  assert.deepEqual(one.captions, ["Lists"]);
  // "conversion" and "conversation" each a letter from it.
  const commonest = [["Talk", "a conversation"], ...Array(3).fill(["Types", "type conversion"])];
  const { found, captions } = await search(commonest, "converstion");
  assert.equal(found.fixed.raw, "conversion");
  assert.deepEqual([...new Set(captions)].sort(), ["Talk", "Types"]);
});

// A word a piece, each piece starting at the shortest start that tells its word from the word
// before ("compr" after "compile").
const ONE_WORD_A_PIECE = { wordPieceBytes: 1 };

test("a slip whose word stands in the next word piece is found", async () => {
  // "compehension" sorts before "compr", in the piece of "compile".
  const entries = [["Compiling", "compile"], ["Lists", "comprehension"]];
  assert.deepEqual((await search(entries, "compehension", ONE_WORD_A_PIECE)).captions, ["Lists"]);
});

test("RANKING.longSlips.pieces: the pieces looked in are the word's own and one on each side, not two away", async () => {
  // "comprehensoin" sorts after "comprehensive", which stands between it and "comprehension";
  // "compress" comes after it.
  const near = [["Lists", "a list comprehension"], ["Guide", "a comprehensive guide"], ["Strings", "compress strings"]];
  assert.deepEqual((await search(near, "comprehensoin", ONE_WORD_A_PIECE)).captions, ["Lists"]);
  const far = near.concat([["More", "comprehensiveness"]]);
  assert.deepEqual((await search(far, "comprehensoin", ONE_WORD_A_PIECE)).captions, []);
});
