"use strict";
// The full-text index reader: numbers in strings, routing a word or a section to its piece,
// loading only the pieces a query needs, and what happens without an index or without a piece.

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { buildOf, loadEngine, loadFullTextEngine, searched, ranked, fakeDocument, fakeNode } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

// The rows of the case table that the program's writer is checked against too, whose first
// field is `kind`, without it.
function caseRows(kind) {
  return fs.readFileSync(path.join(__dirname, "..", "..", "support", "index_format_cases.txt"), "utf8")
    .split("\n").map((line) => line.split("\t")).filter((fields) => fields[0] === kind).map((fields) => fields.slice(1));
}

const ITEMS = [
  { caption: "Garden tools", link: "tools.html" },
  { caption: "Kitchen", link: "kitchen.html" },
  { caption: "Shed plans", link: "https://example.com/shed" },
  { caption: "A tool shed", link: "" },
];
const PAGES = [
  { item: 1, sections: [{ heading: "Rakes", id: "rakes", text: "A rake gathers leaves in autumn." },
    { heading: "Spades", id: "spades", text: "Dig the beds with a spade." }] },
  { item: 2, sections: [{ heading: "", id: "", text: "Knives, pans and a kettle for the kitchen." },
    { heading: "Ovens", id: "ovens", text: "Bake bread in autumn and winter." }] },
];

test("numbers in strings: one digit to 31, then 5 more bits a digit, higher digits first", () => {
  const full = loadFullTextEngine([], {});
  const rows = caseRows("number");
  for (const [number, digits] of rows) assert.deepEqual(full.decodeNumbers(digits), [Number(number)], digits);
  assert.deepEqual(full.decodeNumbers(rows.map(([, digits]) => digits).join("")), rows.map(([number]) => Number(number)), "in a row");
  for (const [text, numbers] of [["", []], ["1 2\n3", [1, 2, 3]]]) {
    assert.deepEqual(full.decodeNumbers(text), numbers, "characters outside the alphabet are passed over");
  }
});

test("the pieces' first words: each after the characters it shares with the one before", () => {
  const full = loadFullTextEngine([], {});
  for (const [text, ...words] of caseRows("words")) assert.deepEqual(full.decodeFirstWords(text), words, text);
});

test("the highest weight of a posting, and the least of a word in a heading, are the ones the program's writer gives", () => {
  const engine = loadFullTextEngine([], {});
  assert.deepEqual(caseRows("weight"), [["most", String(engine.INDEX_WEIGHT_MOST)], ["heading", String(engine.INDEX_WEIGHT_HEADING)]]);
});

test("a word goes to the last piece whose first word is not after it; a section likewise", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES, { wordPieceBytes: 30, textPieceBytes: 120, textsPerRoute: 1 }));
  await searched(engine, "");
  const firsts = engine.fullText.firstWords;
  assert.equal(firsts[0], "");
  for (const [word, piece] of [["", 0], ["a", 0], [firsts[1], 1], [firsts[1] + "z", 1], ["\uffff", firsts.length - 1]]) {
    assert.equal(engine.wordPieceOf(word), piece, word);
  }
  // Each section is found in the text piece its routing piece names, known once that routing
  // piece is loaded; a section past the last is looked for in the last piece.
  const sections = PAGES.flatMap((page) => page.sections.map((section, s) => [page.item, s, section.heading]));
  for (const [item, section] of sections) assert.equal(engine.textPieceName(item, section), null);
  const routes = Array.from(engine.fullText.routes.items, (_, r) => "r" + r);
  assert.ok(routes.length > 1, "several routing pieces");
  await engine.loadParts(routes);
  const names = sections.map(([item, section]) => engine.textPieceName(item, section));
  assert.ok(new Set(names).size > 1, "several text pieces");
  assert.equal(engine.textPieceName(3, 0), names[names.length - 1]);
  await engine.loadParts(names);
  for (const [item, section, heading] of sections) assert.equal(engine.sectionText(item, section).heading, heading, item + "/" + section);
});

test("a query loads the manifest once and only the word pieces of its words", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES, { wordPieceBytes: 20 }));
  const found = await searched(engine, "\"autumn\"");
  assert.deepEqual(ranked(engine, "\"autumn\""), [1, 2]);
  assert.ok(found.full);
  const pieces = "tolvane-index/" + engine.fullText.build + "/";
  assert.deepEqual(engine.requested, [pieces + "manifest.js", pieces + "w" + engine.wordPieceOf("autumn") + ".js"]);
  await searched(engine, "\"autumn\"");
  assert.equal(engine.requested.length, 2, "a loaded piece is not asked for again");
  assert.ok(engine.requested.every((address) => !/\/t\d+\.js$/.test(address)), "no text piece before results show");
});

test("two searches waiting for one piece load it once", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES));
  await Promise.all([searched(engine, "\"bread\""), searched(engine, "\"bread\"")]);
  assert.equal(engine.requested.filter((address) => address.endsWith("w" + engine.wordPieceOf("bread") + ".js")).length, 1);
});

// Each case: the files, the build that engine.js names (null: none), and the addresses asked for
// (null: not looked at).
test("without an index of the engine's own build, or with a failed piece, the captions are searched as before", async () => {
  const files = writeIndex(PAGES), BUILD = buildOf(files), PIECES = "tolvane-index/" + BUILD + "/";
  const manifest = files[PIECES + "manifest.js"];
  const captionsOnly = loadEngine(ITEMS);
  const OTHER = "b111111111111";
  const withManifest = (text, address = PIECES + "manifest.js") => Object.assign({}, files, { [address]: text });
  const pieceGone = Object.assign({}, files);
  for (const address of Object.keys(pieceGone)) if (address.includes("/w")) delete pieceGone[address];
  const cases = [
    ["no index", {}, BUILD, [PIECES + "manifest.js"]],
    ["another format", withManifest(manifest.replace("\"format\": 4", "\"format\": 3")), BUILD, [PIECES + "manifest.js"]],
    ["engine.js names no build", files, null, []],
    ["engine.js names no folder", files, "../" + BUILD, []],
    ["engine.js names another build", files, OTHER, ["tolvane-index/" + OTHER + "/manifest.js"]],
    ["the manifest in the folder of another build names its own",
      withManifest(manifest, "tolvane-index/" + OTHER + "/manifest.js"), OTHER, ["tolvane-index/" + OTHER + "/manifest.js"]],
    ["pieces removed", pieceGone, BUILD, null],
  ];
  for (const [name, index, build, requested] of cases) {
    const engine = loadFullTextEngine(ITEMS, index, { build });
    for (const query of ["garden", "kitchen", "autumn", "-garden", "a", "sh"]) {
      const found = await searched(engine, query);
      assert.ok(!found.full, name + ": " + query);
      assert.deepEqual(ranked(engine, query), ranked(captionsOnly, query), name + ": " + query);
    }
    if (requested) assert.deepEqual(engine.requested, requested, name);
  }
});

test("the page takes the pages' language when it has none of its own", async () => {
  const files = writeIndex(PAGES.map((page) => Object.assign({ lang: "de" }, page)));
  for (const [own, expected] of [[null, "de"], ["fr", "fr"]]) {
    const document = fakeDocument();
    document.documentElement = fakeNode("html");
    if (own) document.documentElement.setAttribute("lang", own);
    const engine = loadFullTextEngine(ITEMS, files, { document });
    await searched(engine, "");
    assert.equal(document.documentElement.getAttribute("lang"), expected);
  }
});

test("a piece is loaded by a script element that goes away once it has run or failed", () => {
  const document = fakeDocument();
  document.head = fakeNode("head");
  document.head.removeChild = function (child) { this.childNodes.splice(this.childNodes.indexOf(child), 1); };
  document.head.appendChild = function (child) { child.parentNode = this; this.childNodes.push(child); };
  const engine = loadFullTextEngine([], {}, { document });
  let settled = 0;
  for (const outcome of ["onload", "onerror"]) {
    engine.addIndexScript("tolvane-index/" + outcome + ".js", () => settled++);
    const script = document.head.childNodes[0];
    assert.equal(script.tagName, "script");
    assert.equal(script.src, "tolvane-index/" + outcome + ".js");
    script[outcome]();
    assert.equal(document.head.childNodes.length, 0, outcome);
  }
  assert.equal(settled, 2);
});

test("a piece is read as UTF-8 whatever the page's own encoding", () => {
  const document = fakeDocument();
  document.head = fakeNode("head");
  const engine = loadFullTextEngine([], {}, { document });
  engine.addIndexScript("tolvane-index/manifest.js", () => {});
  assert.equal(document.head.childNodes[0].charset, "UTF-8");
});
