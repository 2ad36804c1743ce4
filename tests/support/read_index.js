"use strict";
// Reads the full-text index of a target folder through the page's own reader and prints it as
// records (index_records.js) for the C++ tests (index_files.cpp): the C++ writer is checked
// against what the page makes of its files, not against a second reader of the format.
//
// Usage: node read_index.js TARGET_FOLDER BUILD (the build's folder in tolvane-index/). Prints:
//   manifest NAME VALUE          each member of the manifest the page took, its value as text
//   first WORD                   where each word piece starts, as the page decodes them
//   piece N FIRST LAST           each word piece's first and last word
//   posting WORD ITEM SECTION WEIGHT
//   textfirst ITEM SECTION       each text piece's first section, as its routing piece says
//   section PIECE ITEM SECTION HEADING ID TEXT
// and exits with 1, naming the fault, when the page takes no manifest or a piece cannot be read.

const { loadFullTextEngine, whenTrue } = require("../page/engine/engine_harness.js");
const { indexFiles } = require("../page/engine/index_writer.js");
const { record } = require("./index_records.js");

function fail(message) {
  process.stderr.write("read_index: " + message + "\n");
  process.exit(1);
}

// A piece's value, by running its file as the browser does; its name must be its file's.
function pieceValue(files, build, name) {
  const text = files["tolvane-index/" + build + "/" + name + ".js"];
  if (text === undefined) fail("no piece " + name);
  let value = null;
  new Function("tolvaneIndexPart", text)((part, given) => {
    if (part !== name) fail(name + ".js names itself " + part);
    value = given;
  });
  if (!Array.isArray(value)) fail(name + ".js holds no array");
  return value;
}

async function main() {
  const [target, build] = process.argv.slice(2);
  const files = indexFiles(target, build);
  const engine = loadFullTextEngine([], files, { build });
  await whenTrue(() => engine.fullText.state !== "loading");
  const manifest = engine.fullText.manifest;
  if (!manifest) fail("the page takes no manifest");
  let out = "";
  for (const [name, value] of Object.entries(manifest)) out += record("manifest", name, value);
  engine.fullText.firstWords.forEach((word, n) => {
    out += record("first", word);
    const piece = pieceValue(files, build, "w" + n);
    out += record("piece", n, piece[0], piece[piece.length - 2]);
    for (let at = 0; at < piece.length; at += 2) {
      const postings = engine.decodePostings(piece[at + 1]);
      for (let k = 0; k < postings.items.length; k++) {
        out += record("posting", piece[at], postings.items[k], postings.sections[k], postings.weights[k]);
      }
    }
  });
  const routes = engine.fullText.routes.items.length;
  for (let r = 0; r < routes; r++) {
    const firsts = engine.readFirsts(pieceValue(files, build, "r" + r)[0]);
    for (let p = 0; p < firsts.items.length; p++) {
      out += record("textfirst", firsts.items[p], firsts.sections[p]);
      const piece = pieceValue(files, build, "t" + (r * manifest.textsPerRoute + p));
      for (let at = 0; at < piece.length; at += 5) {
        out += record("section", r * manifest.textsPerRoute + p, ...piece.slice(at, at + 5));
      }
    }
  }
  process.stdout.write(out);
}

main();
