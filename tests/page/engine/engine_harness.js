"use strict";
// Loads the engine's sources for a test, as the build joins them inside the page's closure,
// but inside a function of the test's own: the list and the page's globals are its arguments,
// and it returns the pieces the tests call. Nothing becomes a global of the page.

const fs = require("node:fs");
const path = require("node:path");

const SOURCES = path.join(__dirname, "..", "..", "..", "page", "engine");

// The files inside the closure but the last, which starts the page.
function innerParts() {
  const names = fs.readFileSync(path.join(SOURCES, "parts.txt"), "utf8").split("\n")
    .map((line) => line.trim()).filter((line) => line && !line.startsWith("#"));
  return names.slice(1, -1);
}

const BODY = innerParts().map((name) => fs.readFileSync(path.join(SOURCES, name), "utf8")).join("\n");

const PIECES = [
  "index", "STAGE", "MATCH", "PAGE_SIZE", "foldText", "foldJoined", "foldByExpressions", "visibleText",
  "linkAddress", "parseQuery", "withinOneEdit", "nearStart", "findResults", "before",
  "bringBestForward", "workAhead", "foldStep", "gatherStep", "postStep", "vocabularyStep",
  "prepareStep", "itemsHoldingCharacter", "markedRanges",
];

const makeEngine = new Function("Keyword", "Address", "MsgBox", "window", "document",
  BODY + "\nreturn { " + PIECES.join(", ") + " };");

// The few named character references the tests use, as a textarea would decode them.
const NAMED = { eacute: "\u00e9", hellip: "\u2026", copy: "\u00a9" };

function fakeDocument() {
  return {
    createElement() {
      return {
        value: "",
        set innerHTML(html) {
          const name = html.slice(1, -1);
          this.value = Object.prototype.hasOwnProperty.call(NAMED, name) ? NAMED[name] : html;
        },
      };
    },
  };
}

// An engine over the items [{ caption, link }] or captions alone.
function loadEngine(items, window = {}) {
  const list = items.map((item) => (typeof item === "string" ? { caption: item, link: "" } : item));
  const Keyword = [list.length].concat(list.map((item) => item.caption));
  const Address = [list.length].concat(list.map((item) => item.link));
  const MsgBox = { html: "", open() { this.html = ""; }, document: { write() {} } };
  const engine = makeEngine(Keyword, Address, MsgBox, window, fakeDocument());
  engine.MsgBox = MsgBox;
  engine.captionOf = (i) => list[i - 1].caption;
  return engine;
}

// Runs the work ahead to the stage `until` (all of it when not given), at once.
function buildIndex(engine, until) {
  const steps = [
    [engine.foldStep, engine.STAGE.FOLDED],
    [engine.gatherStep, engine.STAGE.GATHERED],
    [engine.postStep, engine.STAGE.POSTED],
    [engine.vocabularyStep, engine.STAGE.READY],
  ];
  for (const [step, stage] of steps) {
    if (until !== undefined && stage > until) return;
    while (!step());
  }
  if (until === undefined) while (!engine.prepareStep());
}

// The item numbers of a search's results in rank order, all of them unless `count` is given.
function ranked(engine, query, count) {
  const found = engine.findResults(query);
  return found.ranking.slice(0, count === undefined ? found.ranking.length : count);
}

// The captions of a search's results in rank order.
function rankedCaptions(engine, query, count) {
  return ranked(engine, query, count).map(engine.captionOf);
}

// A small seeded random generator for the property tests, so that a failure can be run again.
function seeded(seed) {
  return () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
}

module.exports = { loadEngine, buildIndex, ranked, rankedCaptions, seeded };
