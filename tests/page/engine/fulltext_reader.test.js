"use strict";
// The full-text index reader: numbers in strings, routing a word or a section to its piece,
// loading only the pieces a query needs, and what happens without an index or without a piece.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, loadFullTextEngine, searched, ranked, fakeDocument, fakeNode } = require("./engine_harness.js");
const { writeIndex, encodeNumbers, encodeFirstWords, BUILD } = require("./index_writer.js");

const fold = loadEngine([]).foldText;
const PIECES = "tolvane-index/" + BUILD + "/";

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
  const cases = [
    ["0", [0]], ["V", [31]], ["X0", [32]], ["_V", [1023]], ["XW0", [1024]], ["__V", [32767]],
    ["12V", [1, 2, 31]], ["", []],
    ["1 2\n3", [1, 2, 3]],  // characters outside the alphabet are passed over
  ];
  const full = loadFullTextEngine([], {});
  for (const [text, numbers] of cases) assert.deepEqual(full.decodeNumbers(text), numbers, text);
  const random = Array.from({ length: 500 }, (_, k) => (k * 7919) % 100003);
  assert.deepEqual(full.decodeNumbers(encodeNumbers(random)), random, "the test writer and the reader agree");
});

// The same table as the C++ writer's test: the writer and the page must agree.
test("the pieces' first words: each after the characters it shares with the one before", () => {
  const full = loadFullTextEngine([], {});
  const long = "x".repeat(35);
  const cases = [
    [["", "a", "ab", "b"], "0 0a 1b 0b"],
    [["caf\u00e9", "caf\u00e9s", "cafz"], "0caf\u00e9 4s 3z"],
    [["caf\u00e9", "caf\u00e8"], "0caf\u00e9 3\u00e8"],
    [["\u{1d49c}a", "\u{1d49c}b"], "0\u{1d49c}a 1b"],  // a character beyond the BMP counts once
    [[long + "a", long + "b"], "0" + long + "a X3b"],  // 35 shared: two digits
  ];
  for (const [words, text] of cases) {
    assert.equal(encodeFirstWords(words), text, "the test writer");
    assert.deepEqual(full.decodeFirstWords(text), words, text);
  }
});

test("a word goes to the last piece whose first word is not after it; a section likewise", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES, fold, { wordsPerPiece: 3, sectionsPerPiece: 3, textsPerRoute: 1 }));
  await searched(engine, "");
  const firsts = engine.fullText.firstWords;
  assert.equal(firsts[0], "");
  for (const [word, piece] of [["", 0], ["a", 0], [firsts[1], 1], [firsts[1] + "z", 1], ["\uffff", firsts.length - 1]]) {
    assert.equal(engine.wordPieceOf(word), piece, word);
  }
  // Sections 1/0, 1/1, 2/0 in t0, found through r0; 2/1 in t1, through r1. A text piece is
  // known once its routing piece is loaded.
  const cases = [[1, 0, 0], [1, 1, 0], [2, 0, 0], [2, 1, 1], [3, 0, 1]];
  for (const [item, section, piece] of cases) {
    assert.equal(engine.routePieceName(item, section), "r" + piece, item + "/" + section);
    assert.equal(engine.textPieceName(item, section), null);
  }
  await engine.loadParts(["r0", "r1"]);
  for (const [item, section, piece] of cases) assert.equal(engine.textPieceName(item, section), "t" + piece, item + "/" + section);
});

test("a query loads the manifest once and only the word pieces of its words", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES, fold, { wordsPerPiece: 2 }));
  const found = await searched(engine, "\"autumn\"");
  assert.deepEqual(ranked(engine, "\"autumn\""), [1, 2]);
  assert.ok(found.full);
  const autumn = PIECES + "w" + engine.wordPieceOf("autumn") + ".js";
  assert.deepEqual(engine.requested, [PIECES + "manifest.js", autumn]);
  await searched(engine, "\"autumn\"");
  assert.equal(engine.requested.length, 2, "a loaded piece is not asked for again");
  assert.ok(engine.requested.every((address) => !/\/t\d+\.js$/.test(address)), "no text piece before results show");
});

test("two searches waiting for one piece load it once", async () => {
  const engine = loadFullTextEngine(ITEMS, writeIndex(PAGES, fold));
  await Promise.all([searched(engine, "\"bread\""), searched(engine, "\"bread\"")]);
  assert.equal(engine.requested.filter((address) => address.endsWith("w" + engine.wordPieceOf("bread") + ".js")).length, 1);
});

// Each case: the files, the build that engine.js names (null: none), and the addresses asked for
// (null: not looked at).
test("without an index of the engine's own build, or with a failed piece, the captions are searched as before", async () => {
  const files = writeIndex(PAGES, fold);
  const manifest = files[PIECES + "manifest.js"];
  const captionsOnly = loadEngine(ITEMS);
  const OTHER = "b111111111111";
  const withManifest = (text, address = PIECES + "manifest.js") => Object.assign({}, files, { [address]: text });
  const pieceGone = Object.assign({}, files);
  for (const address of Object.keys(pieceGone)) if (address.includes("/w")) delete pieceGone[address];
  const cases = [
    ["no index", {}, BUILD, [PIECES + "manifest.js"]],
    ["another format", withManifest(manifest.replace("\"format\":4", "\"format\":3")), BUILD, [PIECES + "manifest.js"]],
    ["engine.js names no build", files, null, []],
    ["engine.js names no folder", files, "../b0123456789ab", []],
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
  const files = writeIndex(PAGES, fold, { lang: "de" });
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
