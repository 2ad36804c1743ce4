"use strict";
// Word forms and compounds on the query's side: a query word also stands for the site's words
// that share its stem, in the pages' language (RANKING.forms), and a word that the pages hold in
// no form for the words of the site it is written of (RANKING.compounds). The captions name
// nothing the queries hold, so that only the pages' text decides.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFullTextEngine, searchSite } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

// A site of [caption, text] entries, each page a section of that text, or one for each text of
// a list (null: an item without a page), its pages declaring `lang`. Unless `common` says
// otherwise, a site whose pages declare a language lists no common words, so that no word is
// found as a slip of one ("pakete" of "paket"); one that declares none lists them, to tell its
// language by. `wordPieceBytes`: the word pieces' size, tiny unless given.
function site(entries, { lang = "", common = !lang, wordPieceBytes } = {}) {
  const items = entries.map(([caption, text], k) => ({ caption, link: text === null ? "" : "page" + (k + 1) + ".html" }));
  const pages = [];
  entries.forEach(([, text], k) => {
    if (text !== null) pages.push({ item: k + 1, lang, sections: [].concat(text).map((words) => ({ heading: "", id: "", text: words })) });
  });
  return { items, files: writeIndex(pages, { commonWords: common ? 1000 : 0, wordPieceBytes }) };
}

async function search(entries, query, options) {
  const { items, files } = site(entries, options);
  return searchSite(items, files, query);
}

// Words in each language that nearly every text holds, so that a site that declares no language
// is told by its common words.
const ENGLISH = "this page will tell you which words there are and what they mean when you look at them with care";
const GERMAN = "diese seite wird nicht sagen oder zeigen wenn sich eine sache durch noch mehr dinge andert";

// [what, the stem's language, words that share a stem, words that do not share it with the first]
const STEMS = [
  ["English plurals, -ing, -ed and a final e", "en", ["reading", "read", "reads"], ["ready", "reader", "readily"]],
  ["English: a word with each ending", "en", ["handle", "handles", "handled", "handling"], ["handler"]],
  ["English: the plural of a word in -ing", "en", ["settings", "setting"], ["set"]],
  ["English: no plural s after s, u or i", "en", ["processes", "process"], ["processor"]],
  ["English: a stem shorter than four letters stays the word", "en", ["files", "file"], ["filing", "fil"]],
  ["German plurals and cases", "de", ["pakete", "paket", "pakets", "paketen"], ["paketdienst"]],
  ["German verbs in -ieren and their nouns", "de", ["installieren", "installiert", "installierte", "installation"], ["installateur"]],
  ["German: the endings of adjectives after those of cases", "de", ["kleineren", "kleiner", "klein", "kleinste"], ["kleid"]],
  ["French plurals and verbs", "fr", ["fichiers", "fichier"], ["fiche"]],
  ["French: a participle and a noun of a verb", "fr", ["installees", "installer", "installation"], ["instant"]],
  ["a site whose language is not known: the plural s alone", "", ["files", "file"], ["filed", "reading"]],
];

test("RANKING.forms.shortestStem: the words that share a stem, in each language's endings", () => {
  const { engine } = loadedEngine();
  for (const [what, language, same, other] of STEMS) {
    const stem = engine.stemOf(same[0], language);
    for (const word of same) assert.equal(engine.stemOf(word, language), stem, what + ": " + word);
    for (const word of other) assert.notEqual(engine.stemOf(word, language), stem, what + ": " + word);
    assert.ok(stem.length >= 4, what + ": the stem is at least four letters");
  }
});

function loadedEngine() {
  const { items, files } = site([["Page", "text"]]);
  return { engine: loadFullTextEngine(items, files) };
}

// [what, language declared, site, query, expected captions, whether the site lists its common
// words (when not the default)]
const FORMS = [
  ["RANKING.forms.share: English: a longer form finds the page of the shorter word", "en", [
    ["Other", "nothing of the kind " + ENGLISH],
    ["Manual", "how to read the data"],
  ], "reading", ["Manual"]],
  ["RANKING.forms.share: English: and the other forms of its stem, but not other words that start with it", "en", [
    ["Already", "the page is ready"],
    ["Handbook", "it reads lines"],
    ["Manual", "read the data"],
  ], "reading", ["Handbook", "Manual"]],
  ["RANKING.forms.share: German: a plural finds the page of the singular", "de", [
    ["Andere", "hier steht nichts davon"],
    ["Versand", "das paket wird geliefert"],
  ], "pakete", ["Versand"]],
  ["RANKING.forms.share: German: a verb finds the page of its participle and of its noun", "de", [
    ["Andere", "hier steht nichts davon"],
    ["Anleitung", "das programm wird installiert"],
    ["Hinweise", "vor der installation lesen"],
  ], "installieren", ["Anleitung", "Hinweise"]],
  ["RANKING.forms.share: French: a plural finds the page of the singular", "fr", [
    ["Autre", "rien de tel ici"],
    ["Guide", "ouvrir un fichier"],
  ], "fichiers", ["Guide"]],
  ["RANKING.forms.languageHits, RANKING.forms.languageWords: the language of a site that declares none is told by its common words", "", [
    ["Andere", GERMAN],
    ["Versand", "das paket " + GERMAN],
  ], "paketen", ["Versand"]],
  ["RANKING.forms.languageHits: without telling words, only the plural s comes off", "", [
    ["Other", "nothing of the kind"],
    ["Manual", "how to read the data"],
  ], "reading", []],
  ["a language declared that has no endings here: only the plural s comes off", "es", [
    ["Otro", "nada de eso"],
    ["Manual", "abrir el archivo"],
  ], "archivos", ["Manual"]],
  ["a language declared wins over the site's common words", "es", [
    ["Other", "nothing of the kind " + ENGLISH],
    ["Manual", "how to read the data " + ENGLISH],
  ], "reading", [], true],
  ["RANKING.forms.shortestStem: a stem shorter than four letters stands for nothing more", "en", [
    ["Other", "nothing of the kind " + ENGLISH],
    ["Pets", "the cat sleeps"],
  ], "cats", []],
  ["RANKING.forms.shortestStem: nor does a word that loses no ending stand for words that share its start", "en", [
    ["Other", "nothing of the kind " + ENGLISH],
    ["Pets", "the cat sleeps"],
  ], "catalog", []],
  ["a word in quotes stands for itself alone", "en", [
    ["Other", "nothing of the kind " + ENGLISH],
    ["Manual", "how to read the data"],
  ], "\"reading\"", []],
];

for (const [what, lang, entries, query, expected, common] of FORMS) {
  test(what, async () => {
    assert.deepEqual((await search(entries, query, { lang, common })).captions.sort(), expected);
  });
}

test("RANKING.forms.share: the word itself ranks above the other forms of its stem, held as strongly; they are marked", async () => {
  const entries = [
    ["Forms", "read"],
    ["Other", "nothing of the kind " + ENGLISH],
    ["Word", "reading"],
  ];
  for (const query of ["reading", "reading "]) {
    const { found, captions } = await search(entries, query, { lang: "en" });
    assert.deepEqual(captions, ["Word", "Forms"], query);
    assert.equal(found.marks.words.read, 0, query + ": the form is marked");
  }
});

test("RANKING.forms.words: a word stands for a bounded number of the forms of its stem, the commonest first", async () => {
  // Each shares "install" with "installations", and none starts with it.
  const forms = ["installez", "installer", "installe", "installee", "installation"];
  // Page k holds its form in k + 1 sections.
  const entries = forms.map((form, k) => ["Page " + k, Array.from({ length: k + 1 }, () => "un " + form)]);
  const { captions } = await search(entries, "installations", { lang: "fr", wordPieceBytes: 100000 });
  assert.deepEqual(captions.sort(), ["Page 1", "Page 2", "Page 3", "Page 4"]);
});

// Pieces of about one word each, with words that start with "read" between it and "reading", and
// between "reading" and "reads", so that "reading" lies in no piece of "reads" itself.
test("RANKING.forms.pieces: the forms are looked for in the stem's own piece and the next", async () => {
  const between = (count) => Array.from({ length: count }, (_, k) => "read" + "abcdefgh"[k] + "x").join(" ");
  const entries = (count) => [["Other", "the " + between(count) + " readjx readkx readlx"], ["Manual", "reading lines"]];
  const found = async (count) => (await search(entries(count), "reads ", { lang: "en", wordPieceBytes: 20 })).captions;
  assert.deepEqual(await found(1), ["Manual"]);
  assert.deepEqual(await found(2), [], "not in a piece further away");
});

// [what, site, query, expected captions]
const COMPOUNDS = [
  ["a compound finds the page that holds its parts together", [
    ["Apart", ["das system startet", "die protokolle stehen woanders"]],
    ["Protokoll", "die protokolle des systems"],
    ["Logs", "system protokolle werden geschrieben"],
  ], "systemprotokolle", ["Logs", "Protokoll"]],
  ["with a linking letter between its parts", [
    ["Platte", "die festplatte ist voll"],
    ["Schutz", "die festplatte und ihre verschlusselung"],
  ], "festplattenverschlusselung", ["Schutz"]],
  ["RANKING.compounds.mostParts: in three parts", [
    ["System", "das system schreibt protokolle"],
    ["Datenbank", "die datenbank und das system schreiben protokolle"],
  ], "datenbanksystemprotokolle", ["Datenbank"]],
  ["a caption that holds the compound as typed", [
    ["Andere", "die protokolle"],
    ["Systemprotokolle", null],
  ], "systemprotokolle", ["Systemprotokolle"]],
  ["its last part, as it is typed, the start of a word", [
    ["Andere", "das system allein"],
    ["Logs", "system protokolle werden geschrieben"],
  ], "systemprot", ["Logs"]],
  ["RANKING.compounds.mostParts: but not in four", [
    ["Dienst", "die datenbank und das system schreiben protokolle fur den dienst"],
  ], "datenbanksystemprotokolledienst", []],
  ["RANKING.compounds.shortestPart: not into parts shorter than four letters", [
    ["Kiste", "the hat and the box"],
  ], "hatbox", []],
  ["a word of the site is not split", [
    ["Apart", "das system schreibt protokolle"],
    ["Logs", "die systemprotokolle"],
  ], "systemprotokolle", ["Logs"]],
  ["nor is a word in quotes", [
    ["Logs", "system protokolle werden geschrieben"],
  ], "\"systemprotokolle\"", []],
];

for (const [what, entries, query, expected] of COMPOUNDS) {
  test("RANKING.compounds: " + what, async () => {
    assert.deepEqual((await search(entries, query, { lang: "de" })).captions.sort(), expected);
  });
}

test("RANKING.compounds: the parts are the query's words, and marked", async () => {
  const { found } = await search([["Logs", "system protokolle werden geschrieben"]], "systemprotokolle", { lang: "de" });
  assert.deepEqual(found.full.terms.map((term) => term.text), ["system", "protokolle"]);
  assert.deepEqual(found.needles, ["system", "protokolle"]);
});

// Pieces of about one word each, with words that start with "system" between it and where
// "systemprotokolle" would stand.
test("RANKING.compounds.pieces: a first part is looked for in the word's own piece and those just before it", async () => {
  const between = (count) => Array.from({ length: count }, (_, k) => "system" + "abcdefgh"[k] + "x").join(" ");
  const entries = (count) => [["Andere", "das system " + between(count)], ["Logs", "system protokolle werden geschrieben"]];
  const found = async (count) => (await search(entries(count), "systemprotokolle", { lang: "de", wordPieceBytes: 20 })).captions;
  assert.deepEqual(await found(1), ["Logs"]);
  assert.deepEqual(await found(4), [], "not in a piece further away");
});
