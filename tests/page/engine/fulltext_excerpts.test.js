"use strict";
// What a full-text result shows: the excerpt around the best match with the query's words
// marked, the section links, the results region saying when its excerpts are in, and the
// address following the search.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFullTextEngine, html, fakePage, whenTrue } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

const engine = loadFullTextEngine([], {});

function words(from, to) {
  return Array.from({ length: to - from }, (_, k) => "w" + (from + k)).join(" ");
}

// Marks for whole words, terms 0, 1, ..., then words that `prefixes` start, the terms after them.
function marks(texts, prefixes = []) {
  const found = { words: {}, prefixes: [], order: [] };
  texts.forEach((text, k) => {
    found.words[text] = k;
    found.order.push(k);
  });
  prefixes.forEach((text, k) => {
    found.prefixes.push({ text, term: texts.length + k });
    found.order.push(texts.length + k);
  });
  return found;
}

const FILLER = "words that say nothing much about anything at all here";

function marked(excerpt) {
  return excerpt.ranges.map(([a, b]) => excerpt.text.slice(a, b));
}

test("RANKING.excerpt.words, RANKING.excerpt.stretch: an excerpt is about 30 words around the stretch that holds the most query words", () => {
  const text = words(0, 20) + " read " + words(20, 80) + " read the file " + words(80, 140);
  const excerpt = engine.excerptOf(text, marks(["read", "file"]));
  const shown = excerpt.text.replace(/^\u2026 | \u2026$/g, "").split(" ");
  assert.ok(excerpt.text.startsWith("\u2026 ") && excerpt.text.endsWith(" \u2026"), excerpt.text);
  assert.equal(shown.length, 30);
  assert.ok(shown.includes("file") && shown.includes("w80"), "the window holding both words, around them");
  assert.deepEqual(marked(excerpt), ["read", "file"]);
});

test("RANKING.excerpt.stretch: the query's words a few lines apart count together, over one of them twice", () => {
  const between = "incomprehensibilities ".repeat(7);  // 154 characters, but few words
  const text = words(0, 40) + " read read " + words(40, 80) + " read " + between + "file " + words(80, 120);
  assert.deepEqual(marked(engine.excerptOf(text, marks(["read", "file"]))), ["read", "file"]);
});

test("RANKING.excerpt.words: a short text is shown whole; a text without a match from its start", () => {
  assert.deepEqual(engine.excerptOf("Read a file.", marks(["file"])).text, "Read a file.");
  const plain = engine.excerptOf(words(0, 50), marks(["file"]));
  assert.equal(plain.text, words(0, 30) + " \u2026");
  assert.deepEqual(plain.ranges, []);
});

// Base64 as a <pre> holds it: one run of letters without a blank or a separator.
const RUN = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo".repeat(600).slice(0, 20000);
const CJK = "\u6771\u4eac\u306f\u65e5\u672c\u306e\u9996\u90fd\u3067\u3042\u308a".repeat(100);  // 東京は日本の首都であり
const ASTRAL = "\u{2000b}\u{20089}".repeat(500);  // CJK letters written as two code units each
const LONGEST = 300 + 2;  // the characters an excerpt shows, and its two ellipses

test("RANKING.excerpt.longest: an excerpt is about 30 words whatever the text: a run longer than that is cut, around the marked words", () => {
  const cases = [
    // [case, text, marks, the excerpt's shape, marked, the text around which the excerpt stands]
    ["prose", words(0, 20) + " read " + words(20, 80), marks(["read"]), /^\u2026 w.* \u2026$/, ["read"], "read"],
    ["a run alone", RUN, marks(["zebra"]), /^QUJD\w+\u2026$/, [], null],
    ["a run before the word", "Intro. " + RUN + " about the garden.", marks(["garden"], ["garden"]),
      /^\u2026\w+ about the garden\.$/, ["garden"], null],
    ["the word between two runs", RUN.slice(0, 10000) + " garden " + RUN.slice(10000), marks(["garden"], ["garden"]),
      /^\u2026\w+ garden \w+\u2026$/, ["garden"], " garden "],
    ["the word inside a run", RUN.slice(0, 10000) + "garden" + RUN.slice(10000), marks([], ["garden"]),
      /^\u2026\w+garden\w+\u2026$/, ["garden"], "garden"],
    ["a word in quotes inside a run: whole words only", RUN.slice(0, 10000) + "garden" + RUN.slice(10000), marks(["garden"]),
      /^QUJD\w+\u2026$/, [], null],
    ["CJK without punctuation", CJK.slice(0, 500) + "\u5927\u962a" + CJK.slice(500), marks([], ["\u5927\u962a"]),
      /^\u2026[^ ]+\u2026$/, ["\u5927\u962a"], "\u5927\u962a"],
    ["CJK in sentences", (CJK.slice(0, 11) + "\u3002").repeat(100), marks([]), /^\u6771.*\u308a \u2026$/, [], null],
    ["letters written as two code units", "x" + ASTRAL, marks([]), /^x\u{2000b}[^ ]+\u2026$/u, [], null],
  ];
  for (const [name, text, wanted, shape, expected, middle] of cases) {
    const excerpt = engine.excerptOf(text, wanted);
    assert.ok(excerpt.text.length <= LONGEST, name + ": " + excerpt.text.length + " characters");
    assert.match(excerpt.text, shape, name);
    assert.deepEqual(marked(excerpt), expected, name);
    assert.ok(!/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/.test(excerpt.text), name + ": half a character");
    if (middle) {
      const at = excerpt.text.indexOf(middle) / (excerpt.text.length - middle.length);
      assert.ok(at > 0.3 && at < 0.7, name + ": " + middle + " at " + at);
    }
  }
});

test("a mark that an excerpt cuts inside a run is marked as far as it is shown", () => {
  const excerpt = engine.excerptOf(ASTRAL, marks([], ["\u{20089}\u{2000b}"]));
  assert.ok(excerpt.text.endsWith("\u{20089}\u2026"), "the excerpt ends inside a mark");
  assert.equal(marked(excerpt).join(""), excerpt.text.slice(2, -1), "every part of a mark shown is marked");
});

test("marks whole words, across case and accents, and only the typed part of the words a term starts", () => {
  const cases = [
    ["Open the FILE, then files.", marks(["file"]), ["FILE"]],
    ["Un café au Café-bar", marks(["cafe"]), ["café", "Café"]],
    ["Sleeping and sleep", marks([], ["sle"]), ["Sle", "sle"]],
    ["Crème brûlée", marks([], ["cre"]), ["Crè"]],
    ["Read the files, then a file", marks(["file"], ["file"]), ["file", "file"]],
    ["<b>file</b> & more", marks(["file"]), ["file"]],
  ];
  for (const [text, wanted, expected] of cases) assert.deepEqual(marked(engine.excerptOf(text, wanted)), expected, text);
});

test("RANKING.excerpt.sideBySide: tells whether the query's words follow its order, side by side (a comma or a short word between) or apart", () => {
  const cases = [
    ["how to read a file here", 2],    // a short word between them still counts as side by side
    ["read, the file", 2],             // and so do a comma and a short word
    ["read and then file", 1],         // two words between them are apart
    ["read it, then some file", 1],
    ["file first, read after", 0],
    ["file read file", 2],
  ];
  for (const [text, order] of cases) assert.equal(engine.excerptOf(text, marks(["read", "file"])).order, order, text);
  assert.equal(engine.excerptOf("read file", marks(["read"])).order, 0, "one word has no order");
});

test("RANKING.excerpt.sectionLinks, RANKING.excerpt.sectionsLinked: section links: the item's link with the section's id, only when several sections match", () => {
  const sections = (count) => Array.from({ length: count }, (_, k) => ({ section: k, terms: 1, score: 1 }));
  const items = [{ caption: "Guide", link: "guide.html#top" }];
  const pages = [{ item: 1, sections: [
    { heading: "", id: "", text: "read me" },
    { heading: "Reading", id: "reading", text: "read here" },
    { heading: "No id", id: "", text: "read there" },
    { heading: "Odd id", id: "odd id#2", text: "read" },
    { heading: "Fourth", id: "fourth", text: "read" },
    { heading: "Fifth", id: "fifth", text: "read" },
    ...Array(3).fill({ heading: "", id: "", text: "read on" }),
  ] }];
  const full = loadFullTextEngine(items, writeIndex(pages, { textPieceBytes: 100000 }));
  return full.whenSearchable("read").then(async () => {
    const found = full.findFullTextResults("read");
    await full.loadParts(["r0", "t0"]);
    const text = full.pageTextOf(1, { sections: sections(6) }, found.marks);
    assert.deepEqual(text.links.map((s) => [s.heading, full.sectionAddress(1, s.id)]),
      [["Reading", "guide.html#reading"], ["Odd id", "guide.html#odd%20id%232"], ["Fourth", "guide.html#fourth"]],
      "up to three, of the sections with a heading and an id");
    assert.deepEqual(full.pageTextOf(1, { sections: sections(1) }, found.marks).links, [], "one section matches");
    const fewLinks = [0, 2, 6, 7, 8, 1, 4, 5].map((section) => ({ section, terms: 1, score: 1 }));
    assert.deepEqual(full.pageTextOf(1, { sections: fewLinks }, found.marks).links.map((s) => s.heading), ["Reading"],
      "from the six best sections only: here the five best give none");
  });
});

const SITE = [
  { caption: "Kettles", link: "kettles.html" },
  { caption: "Pans", link: "pans.html" },
];
const PAGES = [
  { item: 1, sections: [
    { heading: "Boiling", id: "boiling", text: "A kettle boils water. " + words(0, 40) },
    { heading: "Descaling", id: "descale", text: "Descale the kettle <b>monthly</b>." },
    { heading: "Other", id: "other", text: words(0, 10) }] },
  { item: 2, sections: [{ heading: "", id: "", text: "Pans and pots, never a kettle." }] },
];

test("the results show their excerpts and section links, then the region says the query is shown", async () => {
  // Links come from the excerpt's own piece: the page's sections in one.
  const full = loadFullTextEngine(SITE, writeIndex(PAGES, { textPieceBytes: 1000 }));
  const page = fakePage(full);
  full.search("kettle");
  await whenTrue(() => page.region.getAttribute("data-shown") === "kettle");
  const results = html(page.list);
  // The short section about descaling holds the word more strongly than the long one.
  assert.match(results, /^<ol><li class="tv-item"><a class="tv-link" href="kettles.html"><mark>Kettle<\/mark>s<\/a><p class="tv-excerpt">Descale the <mark>kettle<\/mark> /);
  assert.match(results, /<ul class="tv-sections"><li><a href="kettles.html#descale">Descaling<\/a><\/li><li><a href="kettles.html#boiling">Boiling<\/a><\/li><\/ul>/);
  assert.match(results, /<p class="tv-excerpt">Pans and pots, never a <mark>kettle<\/mark>\.<\/p><\/li><\/ol>$/, "one section: no links");
});

test("the section whose heading holds every word of the query, inflected, comes first among the links, before one that holds them more strongly", async () => {
  const pages = [{ item: 1, lang: "en", sections: [
    { heading: "Password", id: "password", text: "Change the password." },
    { heading: "Changing a password", id: "changing", text: "Run passwd. " + words(0, 40) }] }];
  const full = loadFullTextEngine([{ caption: "Users", link: "users.html" }], writeIndex(pages, { wordPieceBytes: 4096, textPieceBytes: 4096 }));
  const page = fakePage(full);
  full.search("change password");
  await whenTrue(() => page.region.getAttribute("data-shown") === "change password");
  assert.match(html(page.list), /<ul class="tv-sections"><li><a href="users.html#changing">Changing a password<\/a><\/li><li><a href="users.html#password">/);
});

test("page text is put in as text, never as markup", async () => {
  const full = loadFullTextEngine(SITE, writeIndex(PAGES));
  const page = fakePage(full);
  full.search("descale");
  await whenTrue(() => page.region.getAttribute("data-shown") === "descale");
  const elements = [];
  (function walk(node) { if (node.nodeType === 1) { elements.push(node.tagName); node.childNodes.forEach(walk); } })(page.list);
  assert.ok(!elements.includes("b"), elements.join());
  assert.match(html(page.list), /the kettle <b>monthly<\/b>\./);
});

test("a failed text or routing piece leaves the result without excerpt, and the region still says it is shown", async () => {
  for (const failing of [/\/t\d+\.js$/, /\/r\d+\.js$/]) {
    const files = writeIndex(PAGES);
    for (const address of Object.keys(files)) if (failing.test(address)) delete files[address];
    const full = loadFullTextEngine(SITE, files);
    const page = fakePage(full);
    full.search("kettle");
    await whenTrue(() => page.region.getAttribute("data-shown") === "kettle");
    assert.doesNotMatch(html(page.list), /tv-excerpt|tv-sections/, String(failing));
    assert.equal(page.list.childNodes.length, 2);
  }
});

test("the address follows the search, keeping its other parameters", () => {
  const cases = [
    ["", "red car", "/site/index.html?q=red+car"],
    ["?q=old", "new", "/site/index.html?q=new"],
    ["?lang=de&q=old&x=1", "caf\u00e9 & tea", "/site/index.html?lang=de&q=caf%C3%A9+%26+tea&x=1"],
    ["?q=old&x=1", "", "/site/index.html?x=1"],
    ["?q=same", "same", null],
  ];
  for (const [search, query, expected] of cases) {
    const calls = [];
    const full = loadFullTextEngine([], {}, { location: { pathname: "/site/index.html", search, hash: "" },
      history: { state: null, replaceState: (state, title, address) => calls.push(address) } });
    full.showInAddress(query);
    assert.deepEqual(calls, expected === null ? [] : [expected], search + " " + query);
  }
  const refusing = loadFullTextEngine([], {}, { location: { pathname: "/i.html", search: "", hash: "" },
    history: { replaceState() { throw new Error("SecurityError"); } } });
  assert.doesNotThrow(() => refusing.showInAddress("x"));
});

test("among the results shown, the query's words in its order, side by side, rank first", async () => {
  const items = [{ caption: "Apart", link: "a.html" }, { caption: "Reversed", link: "b.html" }, { caption: "In order", link: "c.html" }];
  const pages = [
    { item: 1, sections: [{ heading: "", id: "", text: "red paint on the old car" }] },
    { item: 2, sections: [{ heading: "", id: "", text: "the car was red again, yes" }] },
    { item: 3, sections: [{ heading: "", id: "", text: "the red car was fast again" }] },
  ];
  const full = loadFullTextEngine(items, writeIndex(pages, { commonWords: 0 }));
  const page = fakePage(full);
  full.search("red car");
  await whenTrue(() => page.region.getAttribute("data-shown") === "red car");
  const captions = page.list.childNodes.map((item) => item.childNodes[0].textContent);
  assert.deepEqual(captions, ["In order", "Apart", "Reversed"]);
});

test("the words side by side count by how strongly their section holds them: a passing mention counts little", async () => {
  // A long section that mentions the words side by side, short ones about each word, and
  // sections of other pages that make the long one long against them.
  const filler = (" " + FILLER).repeat(6);
  const items = [{ caption: "Mention", link: "a.html" }, { caption: "About", link: "b.html" }];
  const pages = [
    { item: 1, sections: [{ heading: "", id: "", text: "red car" + filler }] },
    { item: 2, sections: [{ heading: "", id: "", text: "red paint" }, { heading: "", id: "", text: "car wheels" }] },
  ];
  for (let k = 0; k < 6; k++) {
    items.push({ caption: "Other " + k, link: "o" + k + ".html" });
    pages.push({ item: 3 + k, sections: [{ heading: "", id: "", text: "other words here" }] });
  }
  const full = loadFullTextEngine(items, writeIndex(pages, { commonWords: 0 }));
  const page = fakePage(full);
  full.search("red car");
  await whenTrue(() => page.region.getAttribute("data-shown") === "red car");
  assert.deepEqual(page.list.childNodes.map((item) => item.childNodes[0].textContent), ["About", "Mention"]);
});

// How much the order of the words counts, once the excerpts are in: words side by side in the
// query's order against the same words reversed in a text that holds them more strongly.
const ORDER_RULES = [
  ["RANKING.fullText.orderBonus: the words side by side in the query's order count more than reversed in a somewhat shorter text", [
    ["Reversed", "kettle of copper " + FILLER],
    ["In order", "the copper kettle " + FILLER + " " + FILLER],
  ], ["In order", "Reversed"]],
  ["RANKING.fullText.orderBonus: but less than reversed in a text about nothing else", [
    ["Reversed", "kettle of copper"],
    ["In order", "the copper kettle " + FILLER + " " + FILLER],
  ], ["Reversed", "In order"]],
];

for (const [rule, texts, expected] of ORDER_RULES) {
  test(rule, async () => {
    const items = texts.map(([caption]) => ({ caption, link: caption + ".html" }));
    const pages = texts.map(([, text], k) => ({ item: k + 1, sections: [{ heading: "", id: "", text }] }));
    const full = loadFullTextEngine(items, writeIndex(pages, { commonWords: 0 }));
    const page = fakePage(full);
    full.search("copper kettle");
    await whenTrue(() => page.region.getAttribute("data-shown") === "copper kettle");
    assert.deepEqual(page.list.childNodes.map((item) => item.childNodes[0].textContent), expected);
  });
}

test("RANKING.fullText.resultsAtOnce: results show ten at a time, each loading its own text piece; \"Show more\" loads the next", async () => {
  const items = Array.from({ length: 12 }, (_, k) => ({ caption: "Page " + k, link: "p" + k + ".html" }));
  const pages = items.map((_, k) => ({ item: k + 1, sections: [{ heading: "", id: "", text: "garden " + words(0, k + 1) }] }));
  const full = loadFullTextEngine(items, writeIndex(pages, { textPieceBytes: 1 }));
  const page = fakePage(full);
  full.search("garden");
  await whenTrue(() => page.region.getAttribute("data-shown") === "garden");
  const textPieces = () => full.requested.filter((address) => /\/t\d+\.js$/.test(address)).length;
  assert.equal(page.list.childNodes.length, 10);
  assert.equal(textPieces(), 10);
  assert.equal(page.more.hidden, false);
  full.showMore();
  full.showMore();  // pressed again while the pieces load
  await whenTrue(() => page.list.childNodes.length === 12);
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(page.list.childNodes.length, 12);
  assert.equal(textPieces(), 12);
  assert.equal(page.more.hidden, true);
  assert.equal(html(page.list).match(/tv-excerpt/g).length, 12);
});

test("a search waits for the manifest, and only the latest of several searches shows", async () => {
  const full = loadFullTextEngine(SITE, writeIndex(PAGES));
  const page = fakePage(full);
  const shown = [];
  const region = page.region, setAttribute = region.setAttribute;
  region.setAttribute = function (name, value) {
    if (name === "data-shown") shown.push(value);
    setAttribute.call(this, name, value);
  };
  full.search("pans");      // the manifest has not arrived yet
  full.search("descale");
  await whenTrue(() => shown.length > 0);
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.deepEqual(shown, ["descale"]);
  assert.match(html(page.list), /Descale the <mark>kettle<\/mark>|<mark>Descale<\/mark>/);
});

// A page whose title heading is straight followed by a subheading, and whose description is
// its only text before them: the sections that hold the words have no text of their own.
test("a result whose words stand only in a heading or the description shows the text that follows", async () => {
  const items = [{ caption: "Lanterns", link: "lanterns.html" }, { caption: "Candles", link: "candles.html" }];
  const pages = [
    { item: 1, description: "All about the brass lantern", sections: [
      { heading: "", id: "", text: "" },
      { heading: "Brass lantern", id: "top", text: "" },
      { heading: "Lighting", id: "s1", text: "Trim the wick first. " + words(0, 40) }] },
    { item: 2, sections: [{ heading: "", id: "", text: "A candle beside a brass lantern." }] },
  ];
  for (const textPieceBytes of [80, 200, 100000]) {
    const files = writeIndex(pages, { textPieceBytes, commonWords: 0 });
    for (const query of ["brass", "all"]) {
      const full = loadFullTextEngine(items, files);
      const page = fakePage(full);
      full.search(query);
      await whenTrue(() => page.region.getAttribute("data-shown") === query);
      const results = html(page.list);
      assert.match(results, /href="lanterns.html">[^]*<p class="tv-excerpt">Trim the wick first\. w0 /, textPieceBytes + " " + query);
    }
  }
});

// Short common words ("no", "id", "the") neither mark inside the captions' words nor choose the
// sections that a result shows.
test("RANKING.shortCommon.letters, RANKING.shortCommon.commonLetters: short common words mark captions as whole words only and choose no section", async () => {
  const items = [
    { caption: "Writing guide", link: "guide.html" },
    { caption: "The id card, no-id cards", link: "card.html" },
    { caption: "Style", link: "style.html" },
  ];
  const pages = [
    { item: 1, sections: [{ heading: "", id: "", text: "No id is needed for the form." }] },
    { item: 2, sections: [{ heading: "", id: "", text: "Say no at the door." }] },
    { item: 3, sections: [
      { heading: "Intro", id: "intro", text: "This is the start of it, and the end of it, as the page is." },
      { heading: "Tone", id: "tone", text: "Plain words. " + words(0, 40) + " The guide is written plainly." }] },
  ];
  const files = writeIndex(pages);
  const shown = async (query) => {
    const full = loadFullTextEngine(items, files);
    const page = fakePage(full);
    full.search(query);
    await whenTrue(() => page.region.getAttribute("data-shown") === query);
    return html(page.list);
  };
  const ids = await shown("no id");
  assert.match(ids, /href="guide.html">Writing guide<\/a>/, "no mark inside \"guide\"");
  assert.match(ids, /href="card.html">The <mark>id<\/mark> card, <mark>no<\/mark>-<mark>id<\/mark> cards<\/a>/);
  const style = await shown("the guide is written");
  assert.match(style, /<p class="tv-excerpt">\u2026 [^<]* The <mark>guide<\/mark> is <mark>written<\/mark> plainly\.<\/p>/);
  assert.doesNotMatch(style, /#intro/, "a section holding \"the\" and \"is\" alone is not linked");
});

test("a query respelled for a slip marks its common word in captions, not its short words", async () => {
  const items = [{ caption: "Address themes", link: "address.html" }];
  const pages = [{ item: 1, sections: [{ heading: "", id: "", text: "Write the address here." }] }];
  const full = loadFullTextEngine(items, writeIndex(pages));
  const page = fakePage(full);
  full.search("the adress");
  await whenTrue(() => page.region.getAttribute("data-shown") === "the adress");
  assert.match(html(page.list), /href="address.html"><mark>Address<\/mark> themes<\/a>/);
});
