"use strict";
// The count line: what it says when the full-text index could not be loaded, and which words of
// a long query it quotes.

const test = require("node:test");
const assert = require("node:assert/strict");
const { buildOf, loadEngine, loadFullTextEngine, fakePage, whenTrue } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

const NOT_LOADED = "The full-text index could not be loaded: only the titles were searched.";

const ITEMS = [
  { caption: "Garden tools", link: "tools.html" },
  { caption: "Kitchen", link: "kitchen.html" },
  { caption: "Address book", link: "a1.html" },
  { caption: "Address list", link: "a2.html" },
  { caption: "Address form", link: "a3.html" },
  { caption: "Readress notes", link: "" },  // holds "adress" inside a word alone
];
const PAGES = [
  { item: 1, sections: [{ heading: "Rakes", id: "rakes", text: "A rake gathers leaves in autumn." }] },
  { item: 2, sections: [{ heading: "Ovens", id: "ovens", text: "Bake bread in autumn and winter." }] },
];
const FILES = writeIndex(PAGES);
const BUILD = buildOf(FILES);

function withoutPieces(pattern) {
  const files = Object.assign({}, FILES);
  for (const address of Object.keys(files)) if (pattern.test(address)) delete files[address];
  return files;
}

// The count line once the search of `query` is shown.
async function statusOf(files, query, build) {
  const engine = loadFullTextEngine(ITEMS, files, { build });
  const page = fakePage(engine);
  engine.search(query);
  await whenTrue(() => page.region.getAttribute("data-shown") === query);
  return page.status.textContent;
}

test("a search that needed pieces of the index that failed says that only the titles were searched", async () => {
  const noManifest = withoutPieces(/manifest\.js$/), noWordPieces = withoutPieces(/\/w\d+\.js$/);
  const otherBuild = Object.assign({}, FILES, { ["tolvane-index/b111111111111/manifest.js"]: FILES["tolvane-index/" + BUILD + "/manifest.js"] });
  const cases = [
    // [files, build that engine.js names, query, count line]
    [noManifest, BUILD, "autumn", NOT_LOADED + " No results for \u201cautumn\u201d."],
    [noManifest, BUILD, "garden", NOT_LOADED + " 1 result for \u201cgarden\u201d"],
    [noManifest, BUILD, "gardn", NOT_LOADED + " No exact matches for \u201cgardn\u201d. 1 result with a similar spelling:"],
    [noManifest, BUILD, "adress", NOT_LOADED + " 4 results for \u201cadress\u201d \u2026 also showing results for \u201caddress\u201d"],
    [noWordPieces, BUILD, "autumn", NOT_LOADED + " No results for \u201cautumn\u201d."],
    [otherBuild, "b111111111111", "autumn", NOT_LOADED + " No results for \u201cautumn\u201d."],
    // Searches that needed no piece that failed.
    [noManifest, BUILD, "-garden", "5 results for \u201c-garden\u201d"],
    [noManifest, BUILD, "", "Type a word to search for."],
    [FILES, null, "autumn", "No results for \u201cautumn\u201d. Check the spelling or try fewer words."],
    [FILES, BUILD, "autumn", "2 results for \u201cautumn\u201d"],
    [FILES, BUILD, "zebra", "No results for \u201czebra\u201d. Check the spelling or try fewer words."],
  ];
  for (const [files, build, query, expected] of cases) {
    assert.equal(await statusOf(files, query, build), expected, query + " with " + build);
  }
});

test("the count line quotes the words searched, not those past the last word read", async () => {
  const words = Array.from({ length: 20 }, (_, k) => "garden").join(" ");
  const cases = [
    [words + " kitchen", "1 result for \u201c" + words + "\u201d"],
    [words + " -tools", "1 result for \u201c" + words + "\u201d"],
    [words + " zebra " + words, "1 result for \u201c" + words + "\u201d"],
    ["zebra " + words, "No results for \u201czebra " + words.slice(0, words.lastIndexOf(" ")) +
      "\u201d. Check the spelling or try fewer words."],
  ];
  const captions = loadEngine(ITEMS);
  const captionsPage = fakePage(captions);
  for (const [query, expected] of cases) {
    captions.search(query);
    assert.equal(captionsPage.status.textContent, expected, "captions: " + query);
    assert.equal(await statusOf(FILES, query, BUILD), expected, "full text: " + query);
  }
});
