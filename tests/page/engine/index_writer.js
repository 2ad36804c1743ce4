"use strict";
// A small writer of the full-text index, after docs/full-text-index.md, so that the engine's
// tests build their own indexes: the manifest, word pieces and text pieces as the files'
// text, by address below the page. Pieces are kept tiny so that a few pages spread over
// several of them.

const DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
const BUILD = "b0123456789ab";

// A number as digits of 5 bits, higher first, each but the last carrying 32.
function encodeNumber(n) {
  let digits = DIGITS[n % 32];
  for (n = Math.floor(n / 32); n > 0; n = Math.floor(n / 32)) digits = DIGITS[32 + (n % 32)] + digits;
  return digits;
}

function encodeNumbers(numbers) {
  return numbers.map(encodeNumber).join("");
}

// The pieces' first words as the manifest writes them: each after the count of characters it
// shares with the one before.
function encodeFirstWords(words) {
  let before = [];
  return words.map((word) => {
    const characters = Array.from(word);
    let shared = 0;
    while (shared < characters.length && shared < before.length && characters[shared] === before[shared]) shared++;
    before = characters;
    return encodeNumber(shared) + characters.slice(shared).join("");
  }).join(" ");
}

function file(part, value) {
  return "tolvaneIndexPart(" + JSON.stringify(part) + ", " + JSON.stringify(value) + ");";
}

// A section's weight for a word: high for a heading, else by how much of the text it is.
function weightOf(inHeading, inText, textWords) {
  const weight = (inHeading ? 20 : 0) + Math.ceil(20 * inText / Math.max(textWords, 1));
  return Math.max(1, Math.min(31, weight));
}

// pages: [{ item, sections: [{ heading, id, text, description, weights: { word: weight } }] }]
// (description, searched as text but not kept, and weights optional),
// in item order. fold: the engine's folding. Options: wordsPerPiece, sectionsPerPiece,
// textsPerRoute, lang,
// common (else the words of 4 letters or more, commonest first).
function writeIndex(pages, fold, options = {}) {
  const wordsPerPiece = options.wordsPerPiece || 4, sectionsPerPiece = options.sectionsPerPiece || 2;
  const wordsOf = (text) => fold(text).split(" ").filter((w) => w && Buffer.byteLength(w) <= 40);
  const postings = new Map(), counts = new Map();
  let sectionCount = 0;
  for (const page of pages) {
    page.sections.forEach((section, s) => {
      sectionCount++;
      const heading = new Set(wordsOf(section.heading || "")), text = wordsOf((section.text || "") + " " + (section.description || ""));
      const inText = new Map();
      for (const word of text) inText.set(word, (inText.get(word) || 0) + 1);
      for (const word of new Set([...heading, ...inText.keys()])) {
        const times = (inText.get(word) || 0) + (heading.has(word) ? 1 : 0);
        counts.set(word, (counts.get(word) || 0) + times);
        const given = section.weights && section.weights[word];
        const weight = given || weightOf(heading.has(word), inText.get(word) || 0, text.length);
        if (!postings.has(word)) postings.set(word, []);
        postings.get(word).push([page.item, s, weight]);
      }
    });
  }
  const files = {};
  const words = [...postings.keys()].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const firsts = [];
  for (let p = 0; p * wordsPerPiece < words.length; p++) {
    const piece = [];
    for (const word of words.slice(p * wordsPerPiece, (p + 1) * wordsPerPiece)) {
      let item = 0, section = 0;
      const numbers = [];
      for (const [i, s, weight] of postings.get(word)) {
        numbers.push(i - item, i !== item ? s : s - section, weight);
        item = i;
        section = s;
      }
      piece.push(word, encodeNumbers(numbers));
    }
    firsts.push(p === 0 ? "" : piece[0]);
    files["tolvane-index/" + BUILD + "/w" + p + ".js"] = file("w" + p, piece);
  }
  const sections = [];
  for (const page of pages) page.sections.forEach((section, s) => sections.push([page.item, s, section.heading || "", section.id || "", section.text || ""]));
  // A section without text shares its piece with the next section of its page.
  const textPieces = [];
  sections.forEach((section, k) => {
    const before = sections[k - 1], joined = before && before[0] === section[0] && !/\S/.test(before[4]);
    if (!textPieces.length || textPieces[textPieces.length - 1].length >= sectionsPerPiece && !joined) textPieces.push([]);
    textPieces[textPieces.length - 1].push(section);
  });
  // Routing pieces of textsPerRoute text pieces each; the manifest routes to them.
  const textsPerRoute = options.textsPerRoute || 2, routes = [];
  let route = [], previous = 0, previousRoute = 0;
  textPieces.forEach((piece, p) => {
    const [item, section] = piece[0];
    if (p % textsPerRoute === 0) {
      routes.push(item - previousRoute, section);
      previousRoute = item;
      previous = 0;
      route = [];
    }
    route.push(item - previous, section);
    previous = item;
    files["tolvane-index/" + BUILD + "/r" + Math.floor(p / textsPerRoute) + ".js"] = file("r" + Math.floor(p / textsPerRoute), [encodeNumbers(route)]);
    files["tolvane-index/" + BUILD + "/t" + p + ".js"] = file("t" + p, piece.flat());
  });
  const common = options.common || [...counts.keys()].filter((w) => w.length >= 4)
    .sort((a, b) => counts.get(b) - counts.get(a) || (a < b ? -1 : 1)).slice(0, 1000);
  files["tolvane-index/" + BUILD + "/manifest.js"] = file("manifest", {
    format: 4, build: BUILD, lang: options.lang || "", pages: pages.length, sections: sectionCount,
    words: encodeFirstWords(firsts.length ? firsts : [""]), routes: encodeNumbers(routes), textsPerRoute, common: common.join(" "),
  });
  return files;
}

module.exports = { writeIndex, encodeNumbers, encodeFirstWords, BUILD };
