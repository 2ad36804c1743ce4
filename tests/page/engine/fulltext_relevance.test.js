"use strict";
// The full-text relevance model, each rule on a small site where the list's order would put
// the expected answer last: caption over heading over text, rare words over common ones, long
// pages not winning by length, the words near each other and in the query's order, the last
// word as a prefix, slips of common words, short common words.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, loadFullTextEngine, searched, searchSite } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");


// A site: each entry is a caption and its page's sections ([heading, text] pairs), or a caption
// alone for an item without a page.
function site(entries, options) {
  const items = [], pages = [];
  entries.forEach(([caption, sections], k) => {
    items.push({ caption, link: sections ? "page" + (k + 1) + ".html" : "" });
    if (sections) {
      pages.push({ item: k + 1, sections: sections.map(([heading, text], s) => ({ heading, id: heading ? "s" + s : "", text })) });
    }
  });
  return { items, files: writeIndex(pages, options) };
}

async function search(entries, query, options) {
  const { items, files } = site(entries, options);
  return searchSite(items, files, query);
}

const FILLER = "words that say nothing much about anything at all here";
// The site's words in one piece, so that each word's inflections are at hand whatever its piece.
const ONE_WORD_PIECE = { wordPieceBytes: 4096 };

const RULES = [
  // [rule, site, query, expected order]
  ["a caption counts more than a heading, a heading more than text", [
    ["Text", [["Intro", "the kettle boils " + FILLER]]],
    ["Heading", [["Kettle", FILLER]]],
    ["Kettle", [["Intro", FILLER]]],
  ], "kettle", ["Kettle", "Heading", "Text"]],
  ["a rare word counts more than a common one", [
    ["Common strong", [["Garden", "hose " + FILLER + " " + FILLER]]],
    ["Other one", [["Garden", FILLER]]],
    ["Other two", [["Garden", FILLER]]],
    ["Rare strong", [["Hose", "garden " + FILLER + " " + FILLER]]],
  ], "garden hose", ["Rare strong", "Common strong"]],
  ["a long page does not win by holding the word in many sections", [
    ["Long", Array.from({ length: 12 }, (_, k) => ["Part " + k, "apple " + FILLER + " " + FILLER])],
    ["Short", [["Intro", "apple pie"]]],
  ], "apple", ["Short", "Long"]],
  ["a short section counts more than a long one", [
    ["Long", [["Intro", "apple " + FILLER + " " + FILLER + " " + FILLER]]],
    ["Short", [["Intro", "apple " + FILLER]]],
  ], "apple", ["Short", "Long"]],
  ["the words in one section count more than apart", [
    ["Apart", [["One", "red " + FILLER], ["Two", "car " + FILLER]]],
    ["Together", [["One", "red car " + FILLER], ["Two", FILLER]]],
  ], "red car", ["Together", "Apart"]],
  ["a section about every word counts more than one that barely holds them all", [
    ["Apart", [["Red", FILLER], ["Car", FILLER], ["Notes", "red car " + FILLER + " " + FILLER + " " + FILLER]]],
    ["Together", [["Red car", FILLER]]],
  ], "red car", ["Together", "Apart"]],
  ["RANKING.fullText.sectionTogether: the words in one section among other text count more than each alone in a section of its own", [
    ["Other", [["Intro", FILLER]]],
    ["Apart", [["Intro", "copper"], ["Intro", "kettle"]]],
    ["Together", [["Intro", "copper kettle " + FILLER]]],
  ], "copper kettle", ["Together", "Apart"]],
  ["RANKING.fullText.sectionTogether: but less than each in a section about it", [
    ["Other", [["Intro", FILLER]]],
    ["Together", [["Intro", "copper kettle"]]],
    ["Apart", [["Copper", "copper"], ["Kettle", "kettle"]]],
  ], "copper kettle", ["Apart", "Together"]],
  ["RANKING.prefixes.inflectionLetters, RANKING.prefixes.typedShare: a word's inflection counts nearly as the word, a longer word it starts less", [
    ["Longer", [["Intro", "sleepwalker " + FILLER]]],
    ["Inflected", [["Intro", "sleeping " + FILLER]]],
  ], "sleep", ["Inflected", "Longer"]],
  // "xoast" is one slip from "coast": every result needs the slip, and ranks by what each word
  // counts for, "garden" on five pages against "coast" on two.
  ["RANKING.slips.share: a slip still counts: a page about the word it stands for comes before a page about the other word", [
    ...Array(3).fill(["Other", [["Garden", "garden"]]]),
    ["Flowers", [["Garden", "garden"], ["Intro", "coast " + FILLER + " " + FILLER]]],
    ["Seaside", [["Coast", "coast"], ["Intro", "the garden"]]],
  ], "garden xoast", ["Seaside", "Flowers"]],
  ["RANKING.slips.share: but less than a word spelt right: not when that page holds the other word only in passing", [
    ...Array(3).fill(["Other", [["Garden", "garden"]]]),
    ["Seaside", [["Coast", "coast"], ["Intro", "garden " + FILLER + " " + FILLER]]],
    ["Flowers", [["Garden", "garden"], ["Intro", "coast " + FILLER + " " + FILLER]]],
  ], "garden xoast", ["Flowers", "Seaside"]],
  ["RANKING.fullText.headingAsCaption: a heading holding every word of a question, inflected, counts as a caption would", [
    ["Reader", [["Intro", "a document " + FILLER]]],
    ["Input and output", [["Reading and writing documents", "a " + FILLER + " " + FILLER]]],
  ], "read a document", ["Input and output", "Reader"], ONE_WORD_PIECE],
  ["RANKING.fullText.headingAsCaption: but less than a caption holding every word", [
    ["Input and output", [["Reading and writing documents", "a " + FILLER + " " + FILLER]]],
    ["Document reader", [["Intro", "a " + FILLER]]],
  ], "read a document", ["Document reader", "Input and output"], ONE_WORD_PIECE],
  ["the caption and the text together hold every word", [
    ["Neither", [["One", "subprocess " + FILLER]]],
    ["subprocess management", [["Using", "run a program " + FILLER]]],
  ], "subprocess run", ["subprocess management"]],
  ["an item without a page matches by its caption", [
    ["Garden", [["Intro", FILLER]]],
    ["Garden shed", null],
  ], "shed", ["Garden shed"]],
];

// The caption's bonuses, each on captions alike in all but what it rewards (the same words at the
// same places, the same rarity), so that without it the list's order would stand: a site with
// one page, so that the full-text ranking applies.
const CAPTION_RULES = [
  ["a caption holding the query as a phrase counts more", [
    ["Other", [["Intro", FILLER]]],
    ["Car red", null],
    ["Red car", null],
  ], "red car", ["Red car", "Car red"]],
  ["a caption the words fill counts more than a longer one", [
    ["Other", [["Intro", FILLER]]],
    ["Red car with many other words after it", null],
    ["Red car", null],
  ], "red car", ["Red car", "Red car with many other words after it"]],
  ["a caption holding every word counts more than its words apart in caption and page", [
    ["Other", [["Intro", FILLER]]],
    ["Red", [["Car", "car car"]]],
    ["Red carpets", null],
  ], "red car", ["Red carpets", "Red"]],
  ["RANKING.fullText.captionWeight: a caption's word counts more than a page about it", [
    ["Other", [["Intro", FILLER]]],
    ["About", [["Kettle", "kettle"]]],
    ["Kettle and other kitchen things in a long caption", null],
  ], "kettle", ["Kettle and other kitchen things in a long caption", "About"]],
];

// How a caption's match counts by its kind and place, each against a page or a caption whose
// match is a step from it: the answer last, as the list's order would put it.
const CAPTION_MATCH_RULES = [
  ["RANKING.fullText.captionWeight, RANKING.fullText.captionKinds: a word start in a long caption counts more than a page about the word", [
    ["Other", [["Intro", FILLER]]],
    ["Notes", [["Kettle", "kettle"]]],
    ["Kettles, pans, pots and all the other things for a kitchen", null],
  ], "kettle", ["Kettles, pans, pots and all the other things for a kitchen", "Notes"]],
  ["RANKING.fullText.captionWeight, RANKING.fullText.captionKinds: a match inside a caption's word counts less than a page about the word", [
    ["Other", [["Intro", FILLER]]],
    ["Superkettles and pans", null],
    ["Notes", [["Kettle", "the kettle"]]],
  ], "kettle", ["Notes", "Superkettles and pans"]],
  ["RANKING.fullText.captionKinds: a match inside a caption's word counts more than a passing mention in a page", [
    ["Other", [["Intro", FILLER]]],
    ["Notes", [["Intro", "the old kettle and other words"]]],
    ["Superkettles and other things for the kitchen", null],
  ], "kettle", ["Superkettles and other things for the kitchen", "Notes"]],
  ["RANKING.fullText.captionKinds, RANKING.fullText.captionNearness: a whole word far in a caption counts more than a word start at its start", [
    ["Other", [["Intro", FILLER]]],
    ["Kettles and pans", null],
    ["Pots, pans, cups and all the other things in the kitchen, and the kettle", null],
  ], "kettle", ["Pots, pans, cups and all the other things in the kitchen, and the kettle", "Kettles and pans"]],
  ["RANKING.fullText.captionNearness: a word at a caption's start counts more than in the same words further on", [
    ["Other", [["Intro", FILLER]]],
    ["Pans and pots for tea, kettle", null],
    ["Kettle, pans and pots for tea", null],
  ], "kettle", ["Kettle, pans and pots for tea", "Pans and pots for tea, kettle"]],
];

// How much each of the caption's bonuses weighs: each pair puts it against a caption or a page
// stronger in another way, once where the bonus wins and once where it loses; the answer last.
const CAPTION_BONUS_RULES = [
  ["RANKING.fullText.together, RANKING.fullText.captionKinds: a caption holding both words, each at a word start, counts more than a caption holding one whole beside a page that mentions the other", [
    ["Other", [["Intro", FILLER]]],
    ["Copper pans", [["Kettle", "a kettle " + FILLER]]],
    ["Copperware, kettles", null],
  ], "copper kettle", ["Copperware, kettles", "Copper pans"]],
  ["RANKING.fullText.together, RANKING.fullText.captionKinds, RANKING.fullText.captionCoverage: but less than a caption that one word fills beside a page about the other", [
    ["Other", [["Intro", FILLER]]],
    ["Copperware and kettles", null],
    ["Copper", [["Kettle", "kettle"]]],
  ], "copper kettle", ["Copper", "Copperware and kettles"]],
  ["RANKING.fullText.captionPhrase: the query as a phrase far in a long caption counts more than its words apart in a short one", [
    ["Other", [["Intro", FILLER]]],
    ["Kettle of copper", null],
    ["A long list of pans, pots, jugs, cups and then the copper kettle", null],
  ], "copper kettle", ["A long list of pans, pots, jugs, cups and then the copper kettle", "Kettle of copper"]],
  ["RANKING.fullText.captionPhrase: but less than its words apart in a short caption and together in a page", [
    ["Other", [["Intro", FILLER]]],
    ["Pans, pots, cups, jugs and the copper kettle", null],
    ["Kettle of copper", [["Kettle", "copper kettle"]]],
  ], "copper kettle", ["Kettle of copper", "Pans, pots, cups, jugs and the copper kettle"]],
  ["RANKING.fullText.captionCoverage: a caption the word fills counts more than a longer one beside a page that mentions it in passing", [
    ["Other", [["Intro", FILLER]]],
    ["Kettle and other kitchen things", [["Intro", "kettle " + FILLER + " " + FILLER]]],
    ["Kettle", null],
  ], "kettle", ["Kettle", "Kettle and other kitchen things"]],
  ["RANKING.fullText.captionCoverage: but less than a longer one beside a page about it", [
    ["Other", [["Intro", FILLER]]],
    ["Kettle", null],
    ["Kettle and other kitchen things", [["Kettle", "kettle " + FILLER + " " + FILLER]]],
  ], "kettle", ["Kettle and other kitchen things", "Kettle"]],
];

for (const [rule, entries, query, expected] of CAPTION_RULES) {
  test(rule, async () => {
    assert.deepEqual((await search(entries, query)).captions, expected);
  });
}

for (const [rule, entries, query, expected, options] of CAPTION_MATCH_RULES.concat(CAPTION_BONUS_RULES, RULES)) {
  test(rule, async () => {
    assert.equal(entries[entries.length - 1][0], expected[0], "the fixture puts the answer last");
    assert.deepEqual((await search(entries, query, options)).captions, expected);
  });
}

// What a word it starts counts for against the word itself, by how strongly each page holds its
// word: the word in passing (in a long text, or after a word of text, or among others under a
// heading), against the longer word in a heading and its text, or in a short text alone. The
// pieces hold every word, so that a finished word finds them too.
const WORD_START_RULES = [
  ["RANKING.prefixes.wordStartShare: a finished word counts a longer word it starts less than itself, but more than itself in passing in a long text", [
    ["Passing", [["Intro", "master " + FILLER + " " + FILLER]]],
    ["Longer", [["Masterpiece", "masterpiece"]]],
  ], "master ", ["Longer", "Passing"]],
  ["RANKING.prefixes.typedShare: as it is typed, a longer word it starts alone in a text counts more than the word with more text", [
    ["Passing", [["Intro", "master " + FILLER]]],
    ["Longer", [["Intro", "masterpiece"]]],
  ], "master", ["Longer", "Passing"]],
  ["RANKING.prefixes.wordStartShare: once it is finished, the same longer word counts less", [
    ["Longer", [["Intro", "masterpiece"]]],
    ["Passing", [["Intro", "master " + FILLER]]],
  ], "master ", ["Passing", "Longer"]],
  ["RANKING.prefixes.inflectionLetters, RANKING.prefixes.wordStartShare: a word four letters longer is no inflection, and counts less", [
    ["Longer", [["Intro", "mastermind"]]],
    ["Passing", [["Intro", "master " + FILLER]]],
  ], "master ", ["Passing", "Longer"]],
  ["RANKING.prefixes.inflectionShare: an inflection counts nearly as the word: a page about it comes before one that holds the word among others", [
    ["Word", [["Master", "a master of words"]]],
    ["Inflected", [["Masters", "masters"]]],
  ], "master ", ["Inflected", "Word"]],
  ["RANKING.prefixes.inflectionShare: but less than the word itself, held as strongly", [
    ["Inflected", [["Intro", "masters"]]],
    ["Word", [["Intro", "master"]]],
  ], "master ", ["Word", "Inflected"]],
];

for (const [rule, entries, query, expected] of WORD_START_RULES) {
  test(rule, async () => {
    assert.equal(entries[entries.length - 1][0], expected[0], "the fixture puts the answer last");
    assert.deepEqual((await search(entries, query, { wordPieceBytes: 100000 })).captions, expected);
  });
}

test("a word also stands for the commonest words it starts, as in captions, unless in quotes", async () => {
  const entries = [
    ["Garden", [["Intro", "sleeping dogs " + FILLER]]],
    ["Tasks", [["Sleep", "wait with sleep " + FILLER]]],
    ["Rest", [["Intro", "the dogs " + FILLER]]],
  ];
  assert.deepEqual((await search(entries, "sle")).captions, ["Tasks", "Garden"]);
  assert.deepEqual((await search(entries, "dogs sle")).captions, ["Garden"]);
  assert.deepEqual((await search(entries, "\"sle\"")).captions, [], "in quotes");
  assert.deepEqual((await search(entries, "sle dogs")).captions, ["Garden"], "not only the last word");
});

test("RANKING.prefixes.words: the prefix stands for a bounded number of words, the commonest first", async () => {
  const words = ["conax", "conbx", "concx", "condx", "conex", "confx", "congx"];  // none a slip of "con"
  // Page k holds its word in k + 1 sections.
  const entries = words.map((word, k) => ["Item " + k, Array.from({ length: k + 1 }, (_, s) => ["Part " + s, word + " " + FILLER])]);
  const { engine, captions } = await search(entries, "con", { wordPieceBytes: 100000 });
  assert.deepEqual(captions.sort(), ["Item 2", "Item 3", "Item 4", "Item 5", "Item 6"]);
  assert.deepEqual(engine.commonestWithPrefix("con", 3), ["congx", "confx", "conex"]);
});

test("RANKING.prefixes.pieces: the last word as typed finds the words it starts in its own word piece and the next; a finished word in its own", async () => {
  // Pieces so small that each holds one of these words.
  const words = ["contax", "contbx", "contcx", "contdx"];
  const entries = words.map((word, k) => ["Page " + k, [["Intro", word]]]);
  const found = async (query) => (await search(entries, query, { wordPieceBytes: 20 })).captions.map((caption) => words[caption.split(" ")[1]]);
  assert.deepEqual((await found("cont")).sort(), ["contax", "contbx"]);
  assert.deepEqual(await found("cont "), ["contax"]);
});

test("pages that only point elsewhere rank after the pages that answer; a short page of its own words does not", async () => {
  const STUB = "The old edition of the book is no longer distributed with the documentation. If you came here via a link, read the current edition instead.";
  const items = [], pages = [];
  function add(caption, sections, refersTo) {
    items.push({ caption, link: "page" + (items.length + 1) + ".html" });
    pages.push({ item: items.length, refersTo, sections: sections.map(([heading, text], s) => ({ heading, id: "s" + s, text })) });
  }
  ["Ownership", "Borrowing and ownership", "Ownership rules"].forEach((caption) => add(caption, [[caption, STUB]]));
  add("Ownership", [["Ownership", "ownership " + FILLER]], "../book/ownership.html");
  add("Ownership", [["Ownership", ""]]);
  add("Understanding the book's chapter four", [["What it is", "ownership is how a program manages memory " + FILLER + " " + FILLER]]);
  add("Brief notes", [["Ownership in brief", "each value has one owner at a time"]]);
  const found = await searched(loadFullTextEngine(items, writeIndex(pages)), "ownership");
  const captions = found.ranking.slice(0, found.ranking.length).map((i) => items[i - 1].caption);
  assert.deepEqual(captions.slice(0, 2).sort(), ["Brief notes", "Understanding the book's chapter four"], captions.join(" | "));
  assert.equal(captions.length, 7);
});

test("RANKING.slips.rarity: a word one slip from a common word counts after exact matches, even when a rare word starts with it", async () => {
  const entries = [
    ["Change your address", [["Address", "address book address " + FILLER]]],
    ["Postal address", [["Forms", "the address form " + FILLER]]],
    ["Letters", [["Post", "send to this address " + FILLER]]],
    ["Moving", [["Post", "a new address " + FILLER]]],
    ["Contact", [["Post", "our address " + FILLER]]],
    ["Lettres", [["Envoi", "les adresses " + FILLER]]],
  ];
  const { found, captions } = await search(entries, "adress");
  assert.equal(captions[0], "Lettres", "the word it starts comes first");
  assert.deepEqual(captions.slice(1).sort(), ["Change your address", "Contact", "Letters", "Moving", "Postal address"]);
  assert.equal(found.fixed.raw, "address");
  assert.equal(found.fixed.typed, "\"adress\"");
  assert.deepEqual((await search(entries, "\"adress\"")).captions, [], "not a word in quotes");
  const words = entries.concat([["Adresse", [["Envoi", "adresses"]]]]);
  assert.deepEqual((await search(words, "adress")).captions.sort(), ["Adresse", "Lettres"],
    "not when the typed letters start words on more than a fifth as many pages");
});

test("RANKING.slips.words: a word stands for a bounded number of the common words one slip away, the commonest first", async () => {
  // Each one slip from "xoast", the commonest first.
  const pages = { coast: 4, roast: 3, toast: 2, boast: 1 };
  const entries = [];
  for (const [word, count] of Object.entries(pages)) {
    for (let k = 0; k < count; k++) entries.push([word + " page " + k, [["Intro", "the " + word]]]);
  }
  const captions = (await search(entries, "xoast")).captions.map((caption) => caption.split(" ")[0]);
  assert.deepEqual([...new Set(captions)].sort(), ["coast", "roast", "toast"]);
});

test("RANKING.shortCommon.commonRank, RANKING.shortCommon.pageShare: short common words match whole words only, and are neither prefixes nor marked", async () => {
  // Ten words commoner than "read" and "file", which so come after the site's first words.
  const FILLERS = Array.from({ length: 10 }, (_, k) => "filler" + k).join(" ").concat(" ").repeat(4);
  const entries = [
    ["aifc", [["Intro", "read the audio data from a file"]]],
    ["wave", [["Intro", "read the wave data file"]]],
    ["Theme", [["Themes", "themes and theming"]]],
    ["Chunks", [["Intro", "the chunk"], ["Fillers", FILLERS]]],
    ["Sunau", [["Intro", "the sun"]]],
    ["Reading", [["Files", "read a file, the usual way"]]],
  ];
  const { found, captions } = await search(entries, "read a file");
  assert.deepEqual(captions.sort(), ["Reading", "aifc"]);
  assert.deepEqual(found.needles, ["read", "file"]);
  const alone = await search(entries, "a");
  assert.deepEqual(alone.captions.sort(), ["Reading", "aifc"], "alone: whole words");
  assert.deepEqual(alone.found.needles, ["a"], "alone: marked");
  assert.deepEqual((await search(entries, "the")).captions.sort(), ["Chunks", "Reading", "Sunau", "aifc", "wave"],
    "a word that nearly every page holds starts no other word");

});

test("RANKING.shortCommon.commonLetters, RANKING.shortCommon.commonRank: a word of four letters, the seventh commonest of the site, is a short common word that starts no other word", async () => {
  const entries = [
    ["Filler", [["", "alpha bravo charlie delta echoes ".repeat(4)]]],  // the five commonest
    ["Tea", [["", "tea with milk"]]],
    ["More tea", [["", "tea with milk"]]],  // "milk" sixth, "with" seventh
    ["Plain", [["", "without sugar"]]],
  ];
  assert.deepEqual((await search(entries, "with")).captions.sort(), ["More tea", "Tea"]);
});

test("RANKING.shortCommon.letters: a word of three letters that few pages hold is no short common word: it starts other words", async () => {
  const entries = [
    ["Kitchen", [["", "the teapot"]]],
    ["Cups", [["", "tea cups"]]],
    ["Other", [["", FILLER]]],
  ];
  assert.deepEqual((await search(entries, "tea")).captions.sort(), ["Cups", "Kitchen"]);
});

test("-word leaves out items whose caption or page holds it", async () => {
  const entries = [
    ["Rakes", [["Intro", "garden rakes " + FILLER]]],
    ["Digging", [["Intro", "garden spades " + FILLER]]],
    ["Spade garden", null],
  ];
  assert.deepEqual((await search(entries, "garden -spades")).captions.sort(), ["Rakes", "Spade garden"]);
  assert.deepEqual((await search(entries, "garden -spade")).captions.sort(), ["Digging", "Rakes"],
    "in a caption anywhere, as the caption engine leaves out; in a page, the whole word");
});

test("a result with neither caption nor link is never shown", async () => {
  const entries = [["Garden", [["Intro", FILLER]]], ["", null], ["Shed", null]];
  assert.deepEqual((await search(entries, "-garden")).captions, ["Shed"]);
});

test("a list without local pages ranks exactly as the caption engine", async () => {
  const captions = ["garden tools", "tool shed", "a garden", "gardening tips", "adress book"];
  const full = loadFullTextEngine(captions, {}, { build: null });
  const plain = loadEngine(captions);
  for (const query of ["garden", "to", "a", "tool garden", "adress", "-shed", "gardn"]) {
    assert.deepEqual((await searched(full, query)).ranking.slice(0, 10), plain.findResults(query).ranking.slice(0, 10), query);
  }
});

test("postings of items past the list (an index written for a longer list) are passed over", async () => {
  const pages = [1, 2, 3].map((item) => ({ item, sections: [{ heading: "", id: "", text: "garden " + item }] }));
  const engine = loadFullTextEngine([{ caption: "One", link: "1.html" }], writeIndex(pages));
  for (const query of ["garden", "garden -shed"]) assert.deepEqual((await searched(engine, query)).ranking.slice(0, 5), [1], query);
});

test("the words of a phrase, or of a word with punctuation inside, stand together in one section or in the caption", async () => {
  const entries = [
    ["Apart", [["One", "the lru list " + FILLER], ["Two", "a cache " + FILLER]]],
    ["Together", [["One", "functools lru_cache " + FILLER]]],
    ["lru_cache notes", [["One", FILLER]]],
  ];
  for (const query of ["lru_cache", "\"lru cache\""]) {
    assert.deepEqual((await search(entries, query)).captions.sort(), ["Together", "lru_cache notes"], query);
  }
  assert.deepEqual((await search(entries, "lru cache")).captions.sort(), ["Apart", "Together", "lru_cache notes"]);
});
