"use strict";
// Loads the engine's sources for a test, as the build joins them inside the page's closure,
// but inside a function of the test's own: the list and the page's globals are its arguments,
// and it returns the pieces the tests call. Nothing becomes a global of the page.

const fs = require("node:fs");
const path = require("node:path");

const SOURCES = path.join(__dirname, "..", "..", "..", "page", "engine");
const FULL_TEXT_SOURCES = path.join(SOURCES, "fulltext");

function partNames(folder) {
  return fs.readFileSync(path.join(folder, "parts.txt"), "utf8").split("\n")
    .map((line) => line.trim()).filter((line) => line && !line.startsWith("#"));
}

function joined(folder, names) {
  return names.map((name) => fs.readFileSync(path.join(folder, name), "utf8")).join("\n");
}

// The files inside the closure but the last, which starts the page.
const BODY = joined(SOURCES, partNames(SOURCES).slice(1, -1));
// With the full-text search's files but its last, which asks for the manifest.
const FULL_TEXT_BODY = BODY + "\n" + joined(FULL_TEXT_SOURCES, partNames(FULL_TEXT_SOURCES).slice(0, -1));

const PIECES = [
  "index", "STAGE", "MATCH", "PAGE_SIZE", "foldText", "foldJoined", "foldByExpressions", "visibleText",
  "linkAddress", "parseQuery", "withinOneEdit", "nearStart", "findResults", "before",
  "bringBestForward", "workAhead", "foldStep", "gatherStep", "postStep", "vocabularyStep",
  "prepareStep", "itemsHoldingCharacter", "markedRanges", "search",
];

// Each engine lets a test give it the results region (fakePage()).
const USE_PAGE = "usePage: function (made) { page = made; }";

const makeEngine = new Function("Keyword", "Address", "MsgBox", "window", "document",
  BODY + "\nreturn { " + PIECES.join(", ") + ", " + USE_PAGE + " };");

const FULL_TEXT_PIECES = PIECES.concat([
  "fullText", "addIndexScript", "loadManifest", "whenSearchable", "INDEX_WEIGHT_MOST", "INDEX_WEIGHT_HEADING", "decodeNumbers", "decodeFirstWords", "decodePostings", "readFirsts", "wordPieceOf", "routePieceName", "textPieceName", "postingsOf",
  "searchWordsOf", "sectionText", "commonestWithPrefix", "isShortCommon", "stemOf", "excerptOf", "excerptMarks", "pageTextOf", "addPageText",
  "showInAddress", "loadPageTexts", "sectionAddress", "loadParts", "showMore", "findFullTextResults",
]);

// The full-text engine also takes the build that engine.js names (TolvaneIndexBuild), and
// lets a test put its own function in place of the one that adds script elements.
const makeFullTextEngine = new Function("Keyword", "Address", "MsgBox", "window", "document", "location", "history",
  "TolvaneIndexBuild", FULL_TEXT_BODY + "\nreturn { " + FULL_TEXT_PIECES.join(", ") +
  ", useScriptLoader: function (load) { addIndexScript = load; }, " + USE_PAGE + " };");

// The few named character references the tests use, as a textarea would decode them.
const NAMED = { eacute: "\u00e9", hellip: "\u2026", copy: "\u00a9" };

function fakeDocument() {
  return {
    createElement(tag) {
      if (tag !== "textarea") return fakeNode(tag);
      return {
        value: "",
        set innerHTML(html) {
          const name = html.slice(1, -1);
          this.value = Object.prototype.hasOwnProperty.call(NAMED, name) ? NAMED[name] : html;
        },
      };
    },
    createTextNode: (text) => ({ nodeType: 3, data: String(text) }),
    createDocumentFragment: () => fakeNode("#fragment"),
  };
}

// Elements enough for building results: children, class, attributes, and their HTML as text
// (html()) for the tests to compare.
function fakeNode(tag) {
  return {
    nodeType: 1, tagName: tag, className: "", attributes: {}, childNodes: [],
    get textContent() { return this.childNodes.map((node) => (node.nodeType === 3 ? node.data : node.textContent)).join(""); },
    set textContent(text) { this.childNodes = text ? [{ nodeType: 3, data: String(text) }] : []; },
    get firstChild() { return this.childNodes[0] || null; },
    get firstElementChild() { return this.childNodes.find((node) => node.nodeType === 1) || null; },
    appendChild(child) {
      if (child.tagName === "#fragment") this.childNodes.push(...child.childNodes.splice(0));
      else this.childNodes.push(child);
      return child;
    },
    insertBefore(child, before) {
      this.childNodes.splice(before ? this.childNodes.indexOf(before) : this.childNodes.length, 0, child);
      return child;
    },
    setAttribute(name, value) { this.attributes[name] = String(value); },
    removeAttribute(name) { delete this.attributes[name]; },
    getAttribute(name) { return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null; },
  };
}

function html(node) {
  if (node.nodeType === 3) return node.data;
  const inner = node.childNodes.map(html).join("");
  if (node.tagName === "#fragment") return inner;
  const attributes = (node.className ? " class=\"" + node.className + "\"" : "") +
    Object.keys(node.attributes).map((name) => " " + name + "=\"" + node.attributes[name] + "\"").join("");
  return "<" + node.tagName + attributes + ">" + inner + "</" + node.tagName + ">";
}

// The build whose index `files` hold: the folder of its manifest.
function buildOf(files) {
  const manifest = Object.keys(files).find((address) => address.endsWith("/manifest.js"));
  return manifest ? manifest.split("/")[1] : null;
}

// A full-text engine over `items` whose index is `files` (address below the page -> the
// file's text, as index_writer.js writes them); an address that is not there fails to load.
// The stand-in for the script loader runs each file on a later turn, as a browser would, and
// notes every address asked for in engine.requested.
// Options: the page's document, location and history, and the build that engine.js names
// (that of the files' manifest unless given; null for an engine.js that names none).
function loadFullTextEngine(items, files, { document = fakeDocument(), location = {}, history = {}, build = buildOf(files) } = {}) {
  const window = {};
  const make = (Keyword, Address, MsgBox, win, doc) =>
    makeFullTextEngine(Keyword, Address, MsgBox, win, doc, location, history, build === null ? undefined : build);
  const engine = loadEngine(items, window, make, document);
  engine.requested = [];
  engine.useScriptLoader((address, settled) => {
    engine.requested.push(address);
    setImmediate(() => {
      if (Object.prototype.hasOwnProperty.call(files, address)) {
        new Function("tolvaneIndexPart", files[address])(window.tolvaneIndexPart);
      }
      settled();
    });
  });
  engine.loadManifest();
  return engine;
}

// The results region as the page makes it, on fake elements, for an engine to show its
// results in.
function fakePage(engine) {
  const made = { region: fakeNode("div"), tags: fakeNode("div"), status: fakeNode("p"), list: fakeNode("ol"),
    more: fakeNode("button"), field: fakeNode("input"), tagsHtml: "" };
  engine.usePage(made);
  return made;
}

// Resolves once `ready()` holds, looking after each turn of the loader.
async function whenTrue(ready) {
  for (let turns = 0; !ready(); turns++) {
    if (turns > 1000) throw new Error("never came");
    await new Promise((resolve) => setImmediate(resolve));
  }
}

// The results of a full-text search once the pieces it needs have arrived or failed.
function searched(engine, query) {
  return engine.whenSearchable(query).then(() => engine.findFullTextResults(query));
}

// The full-text search of `query` on a new engine over `items` whose index is `files`, once its
// pieces have arrived: { engine, found, captions (of the results, in rank order) }.
async function searchSite(items, files, query) {
  const engine = loadFullTextEngine(items, files);
  const found = await searched(engine, query);
  return { engine, found, captions: found.ranking.slice(0, found.ranking.length).map((i) => items[i - 1].caption) };
}

// An engine over the items [{ caption, link }] or captions alone.
function loadEngine(items, window = {}, make = makeEngine, document = fakeDocument()) {
  const list = items.map((item) => (typeof item === "string" ? { caption: item, link: "" } : item));
  const Keyword = [list.length].concat(list.map((item) => item.caption));
  const Address = [list.length].concat(list.map((item) => item.link));
  const MsgBox = { html: "", open() { this.html = ""; }, document: { write() {} } };
  const engine = make(Keyword, Address, MsgBox, window, document);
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

// The item numbers of a search's results in rank order, all of them unless `count` is given;
// of the full-text search in a full-text engine.
function ranked(engine, query, count) {
  const found = (engine.findFullTextResults || engine.findResults)(query);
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

module.exports = { buildOf, loadEngine, buildIndex, ranked, rankedCaptions, seeded, loadFullTextEngine, searched, searchSite, fakeDocument, fakeNode, html, fakePage, whenTrue };
