"use strict";
// The full-text index of a test's pages, written by the program's own writer
// (tests/support/write_test_index.cpp), so that the engine's tests load, rank and show what the
// program writes: the files' text by address below the page. The writer's pieces are made tiny
// unless a test asks otherwise, so that a few pages spread over several of them.
//
// The tool is built with the rest (`cmake --build build --target write_test_index`); ctest
// names it in TOLVANE_WRITE_TEST_INDEX, else the one in build/ is used.

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { record } = require("../../support/index_records.js");

const TOOL = process.env.TOLVANE_WRITE_TEST_INDEX ||
  path.join(__dirname, "..", "..", "..", "build", "tests", "page", "write_test_index");

// pages: [{ item, lang, description, refersTo, sections: [{ heading, id, text, level, linkBytes }] }] in
// item order (every field but the sections optional; a section's level is 0 for the first
// without a heading, else 2). Options, the layout of the pieces: wordPieceBytes,
// textPieceBytes, textsPerRoute, commonWords (the most common words the manifest lists).
function writeIndex(pages, options = {}) {
  const input = pages.map((page) => record("page", page.item, page.lang || "", page.description || "", page.refersTo || "") +
    page.sections.map((section, s) => record("section", section.level !== undefined ? section.level : s === 0 && !section.heading ? 0 : 2,
      section.heading || "", section.id || "", section.text || "", section.linkBytes || 0)).join("")).join("");
  const target = fs.mkdtempSync(path.join(os.tmpdir(), "tolvane-test-index-"));
  try {
    const layout = [options.wordPieceBytes || 48, options.textPieceBytes || 64, options.textsPerRoute || 2,
      options.commonWords !== undefined ? options.commonWords : 1000];
    const build = execFileSync(TOOL, [target].concat(layout.map(String)), { input, encoding: "utf8" }).trim();
    return indexFiles(target, build);
  } finally {
    fs.rmSync(target, { recursive: true, force: true });
  }
}

// The files of the index of build `build` in the folder `target`, by their address below the
// page, as the engine's tests serve them.
function indexFiles(target, build) {
  const folder = path.join(target, "tolvane-index", build), files = {};
  for (const name of fs.readdirSync(folder)) files["tolvane-index/" + build + "/" + name] = fs.readFileSync(path.join(folder, name), "utf8");
  return files;
}

module.exports = { writeIndex, indexFiles };
