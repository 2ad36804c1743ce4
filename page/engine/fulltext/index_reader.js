// Reading the full-text index (docs/full-text-index.md): the manifest and the pieces, each
// loaded by a script element so that the page works from file:// as from a web server. The
// index read is the one of the engine's own build, which engine.js names (TolvaneIndexBuild):
// engine.js is written after its index, so a page never reads the index of another build. A
// piece is asked for once; what it holds is decoded only when a search needs it, and kept. A
// piece that cannot be loaded (a rebuild removed it, or an upload left it out) counts as
// failed: the search goes on without it, by the captions alone where nothing else is there.

var INDEX_FOLDER = "tolvane-index/";
var INDEX_FORMAT = 4;
var BUILD_NAME = /^[A-Za-z0-9_-]+$/;  // the folder of a build's index; never a path
var INDEX_WEIGHT_MOST = 31;  // the highest weight of a posting: how strongly a section is about a word
// The least weight of a word that the section's heading holds (one of up to six words), above
// any that the text alone gives.
var INDEX_WEIGHT_HEADING = 14;

var fullText = {
  state: "loading",  // "loading" until the manifest is read, then "ready", or "none" without one
  build: null,       // the build whose index the page reads, as engine.js names it
  manifest: null,
  firstWords: null,  // the first word of each word piece (manifest.words decoded)
  manifestRead: null,  // a promise kept once the manifest is read or failed
  parts: {},         // part name ("w3", "t7") -> its value, once its script ran
  waiting: {},       // part name -> a promise kept once its script is done, while it loads
  failed: {},        // part name ("manifest" too) -> true for a piece that could not be loaded
  postings: {},      // word -> its decoded postings, once a search asked for them
  routes: null,       // the first { items, sections } of each routing piece
  textFirsts: {},     // routing piece number -> the first { items, sections } of its text pieces
  commonWords: null,  // manifest.common as word -> its place in that list
  commonList: null,   // and as a list, commonest first
  pointers: null,     // item -> true for an item whose page only points elsewhere (manifest.pointers)
  slips: {},          // a word -> the common words one slip away from it, once worked out
  language: null      // the language whose word endings the site's words take, once told (word_forms.js)
};

// Adds a script element that loads `address` (relative to the page) and calls settled() once
// it ran or failed. The one place that the engine asks for a file; the Node tests put their
// own in its place.
function addIndexScript(address, settled) {
  var script = document.createElement("script");
  // The files are UTF-8 and start with a byte-order mark; a script without either is read in
  // the page's encoding, which for index.html (no charset) is windows-1252 from file:// in
  // Chromium.
  script.charset = "UTF-8";
  script.src = address;
  script.onload = script.onerror = function () {
    script.onload = script.onerror = null;
    if (script.parentNode) script.parentNode.removeChild(script);
    settled();
  };
  (document.head || document.documentElement).appendChild(script);
}

// Every file of the index is one call of this function.
window.tolvaneIndexPart = function (part, value) {
  if (part === "manifest") {
    if (fullText.state === "loading" && !fullText.manifest && validManifest(value)) fullText.manifest = value;
  } else if (fullText.waiting.hasOwnProperty(part) && Array.isArray(value)) {
    fullText.parts[part] = value;
  }
};

// A manifest that this engine reads, written by the engine's own build: the folder's name does
// not prove that, since a folder renamed or copied over by hand keeps the manifest it holds.
function validManifest(m) {
  return !!m && m.format === INDEX_FORMAT && typeof m.build === "string" && m.build === fullText.build &&
    typeof m.words === "string" && typeof m.routes === "string" && m.textsPerRoute > 0 &&
    m.pages > 0;
}

// The build whose index engine.js names, or null: an engine.js written without an index
// searches the captions alone.
function engineBuild() {
  return typeof TolvaneIndexBuild === "string" && BUILD_NAME.test(TolvaneIndexBuild) ? TolvaneIndexBuild : null;
}

// Starts loading the manifest of the engine's build; fullText.manifestRead is kept once it is
// read or has failed, at once when engine.js names no index.
function loadManifest() {
  fullText.build = engineBuild();
  fullText.manifestRead = new Promise(function (settled) {
    if (!fullText.build) {
      manifestSettled();
      return settled();
    }
    addIndexScript(INDEX_FOLDER + fullText.build + "/manifest.js", function () {
      if (!fullText.manifest) fullText.failed.manifest = true;
      manifestSettled();
      settled();
    });
  });
}

// Takes the manifest read, or its absence, into use.
function manifestSettled() {
  var m = fullText.manifest;
  fullText.state = m ? "ready" : "none";
  if (m) {
    fullText.firstWords = decodeFirstWords(m.words);
    fullText.routes = readFirsts(m.routes);
    fullText.commonWords = {};
    fullText.commonList = String(m.common || "").split(" ").filter(function (word) { return word; });
    fullText.commonList.forEach(function (word, k) {
      if (!fullText.commonWords.hasOwnProperty(word)) fullText.commonWords[word] = k;
    });
    fullText.pointers = {};
    var item = 0;
    decodeNumbers(String(m.pointers || "")).forEach(function (step) { fullText.pointers[item += step] = true; });
    adoptLanguage(m.lang);
  }
}

// The page takes the language of the site's pages when it declares none of its own.
function adoptLanguage(lang) {
  var root = document.documentElement;
  if (root && typeof lang === "string" && lang && !root.getAttribute("lang")) root.setAttribute("lang", lang);
}

// Loads the parts named in `names` that are not loaded yet: a promise kept once every one has
// arrived or failed.
function loadParts(names) {
  return Promise.all(names.map(loadPart));
}

function loadPart(name) {
  if (fullText.parts.hasOwnProperty(name) || fullText.failed[name]) return null;
  if (fullText.waiting.hasOwnProperty(name)) return fullText.waiting[name];
  // Waiting before the script is added: the part's call is taken only while it is awaited.
  var settled = null;
  fullText.waiting[name] = new Promise(function (keep) { settled = keep; });
  addIndexScript(INDEX_FOLDER + fullText.build + "/" + name + ".js", function () {
    delete fullText.waiting[name];
    if (!fullText.parts.hasOwnProperty(name)) fullText.failed[name] = true;
    settled();
  });
  return fullText.waiting[name];
}

function partLoaded(name) {
  return fullText.parts.hasOwnProperty(name);
}

function pieceFailed(name) {
  return fullText.failed.hasOwnProperty(name);
}

// ---- Numbers in strings: 5 bits a digit, higher digits first, a digit of 32 or more is
// followed by more.

var NUMBER_DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
var DIGIT_VALUES = (function () {
  var values = new Int8Array(128).fill(-1);
  for (var k = 0; k < NUMBER_DIGITS.length; k++) values[NUMBER_DIGITS.charCodeAt(k)] = k;
  return values;
})();

// The numbers of `s` in order; a character outside the alphabet is passed over.
function decodeNumbers(s) {
  var numbers = [];
  for (var k = 0, n = 0; k < s.length; k++) {
    var code = s.charCodeAt(k), value = code < 128 ? DIGIT_VALUES[code] : -1;
    if (value < 0) continue;
    n = n * 32 + (value & 31);
    if (value < 32) {
      numbers.push(n);
      n = 0;
    }
  }
  return numbers;
}

// ---- Word pieces

// manifest.words: each piece's first word, after the number of characters (code points) it
// shares with the one before, the entries apart by blanks.
function decodeFirstWords(text) {
  var before = [];
  return text.split(" ").map(function (entry) {
    var k = 0;
    while (k < entry.length && DIGIT_VALUES[entry.charCodeAt(k) & 127] >= 32) k++;
    var word = before.slice(0, decodeNumbers(entry.slice(0, k + 1))[0] || 0).join("") + entry.slice(k + 1);
    before = Array.from(word);
    return word;
  });
}

// The number of the word piece that holds `word`: the last whose first word is not after it.
function wordPieceOf(word) {
  var firsts = fullText.firstWords;
  return lastNotAfter(firsts.length, function (p) { return firsts[p] <= word; });
}

function wordPieceName(word) {
  return "w" + wordPieceOf(word);
}

// The word pieces that may hold words starting with `prefix`, up to `most` of them.
function wordPiecesFrom(prefix, most) {
  var first = wordPieceOf(prefix), last = Math.min(wordPieceOf(prefix + "\uffff"), first + most - 1), names = [];
  for (var p = first; p <= last; p++) names.push("w" + p);
  return names;
}

// Where word pairs of a loaded piece start: the place in the array of the first word that is
// not before `word`.
function placeInPiece(piece, word) {
  return 2 * firstNotBefore(piece.length >> 1, function (pair) { return piece[2 * pair] < word; });
}

// The postings of `word` from its loaded piece: { items, sections, weights, pages } in item
// then section order, pages the number of items; null when no page holds the word or its
// piece is not there. Decoded once.
function postingsOf(word) {
  if (fullText.postings.hasOwnProperty(word)) return fullText.postings[word];
  var name = wordPieceName(word);
  if (!partLoaded(name)) return null;
  var piece = fullText.parts[name], at = placeInPiece(piece, word);
  var found = piece[at] === word && typeof piece[at + 1] === "string" ? decodePostings(piece[at + 1]) : null;
  fullText.postings[word] = found;
  return found;
}

function decodePostings(s) {
  var numbers = decodeNumbers(s), count = Math.floor(numbers.length / 3);
  var items = new Int32Array(count), sections = new Int32Array(count), weights = new Uint8Array(count);
  var item = 0, section = 0, pages = 0;
  for (var k = 0; k < count; k++) {
    var nextItem = item + numbers[3 * k];
    section = nextItem !== item ? numbers[3 * k + 1] : section + numbers[3 * k + 1];
    if (nextItem !== item) pages++;
    item = nextItem;
    items[k] = item;
    sections[k] = section;
    weights[k] = Math.min(INDEX_WEIGHT_MOST, numbers[3 * k + 2]);
  }
  return { items: items, sections: sections, weights: weights, pages: pages };
}

// Where item i's postings stand: [start, end) in postings.items.
function postingsRange(postings, i) {
  var items = postings.items, start = firstNotBefore(items.length, function (k) { return items[k] < i; });
  for (var end = start; end < items.length && items[end] === i; end++);
  return [start, end];
}

// Calls visit(word, its postings as written) for each word of word piece `name` that starts
// with `prefix`, once the piece is loaded.
function eachWordStarting(name, prefix, visit) {
  if (!partLoaded(name)) return;
  var piece = fullText.parts[name];
  for (var at = placeInPiece(piece, prefix); at < piece.length && piece[at].lastIndexOf(prefix, 0) === 0; at += 2) {
    if (typeof piece[at + 1] === "string") visit(piece[at], piece[at + 1]);
  }
}

// Up to `most` words of the loaded pieces that start with `prefix` and that accept(word) takes
// (by default those but the prefix itself), those that the most sections hold first.
function commonestWithPrefix(prefix, most, accept) {
  var found = [];
  wordPiecesFrom(prefix, Infinity).forEach(function (name) {
    eachWordStarting(name, prefix, function (word, postings) {
      if (accept ? accept(word) : word !== prefix) found.push({ word: word, size: postings.length });
    });
  });
  found.sort(function (a, b) { return b.size - a.size || (a.word < b.word ? -1 : 1); });
  return found.slice(0, most).map(function (entry) { return entry.word; });
}

// ---- Text pieces

// A routing of pieces (manifest.routes, a routing piece): for each piece, its first item as a
// difference from the piece before, then that item's first section in it.
function readFirsts(routing) {
  var numbers = decodeNumbers(routing), pieces = numbers.length >> 1, item = 0;
  var firsts = { items: new Int32Array(pieces), sections: new Int32Array(pieces) };
  for (var p = 0; p < pieces; p++) {
    firsts.items[p] = item += numbers[2 * p];
    firsts.sections[p] = numbers[2 * p + 1];
  }
  return firsts;
}

// The piece of `firsts` that holds section `section` of item i: the last whose first
// (item, section) is not after it.
function pieceHolding(firsts, i, section) {
  var items = firsts.items, sections = firsts.sections;
  return lastNotAfter(items.length, function (p) { return items[p] < i || items[p] === i && sections[p] <= section; });
}

// The routing piece that finds the text piece of section `section` of item i.
function routePieceName(i, section) {
  return "r" + pieceHolding(fullText.routes, i, section);
}

// The text piece that holds section `section` of item i, once its routing piece is loaded:
// its name, or null before that (or when it failed).
function textPieceName(i, section) {
  var route = pieceHolding(fullText.routes, i, section), firsts = fullText.textFirsts[route];
  if (!firsts) {
    var name = "r" + route, piece = fullText.parts[name];
    if (!partLoaded(name) || typeof piece[0] !== "string") return null;
    firsts = fullText.textFirsts[route] = readFirsts(piece[0]);
  }
  return "t" + (route * fullText.manifest.textsPerRoute + pieceHolding(firsts, i, section));
}

// Section `section` of item i from its loaded piece: { heading, id, text }, or null.
function sectionText(i, section) {
  var piece = loadedTextPiece(i, section);
  if (!piece) return null;
  var at = placeOfSection(piece, i, section);
  return piece[at] === i && piece[at + 1] === section ? sectionAt(piece, at) : null;
}

// The first section of item i after section `section`, in the same loaded piece, that has
// text: { heading, id, text }, or null. A section without text shares its piece with the
// next section of its page, so this finds the text under a heading that has none of its own.
function textAfter(i, section) {
  var piece = loadedTextPiece(i, section);
  if (!piece) return null;
  for (var at = placeOfSection(piece, i, section + 1); piece[at] === i; at += 5) {
    var next = sectionAt(piece, at);
    if (/\S/.test(next.text)) return next;
  }
  return null;
}

// The text piece that holds (item i, section), once it is loaded; else null.
function loadedTextPiece(i, section) {
  var name = textPieceName(i, section);
  return name && partLoaded(name) ? fullText.parts[name] : null;
}

// Where the values of the first section not before (item i, section) start in `piece`.
function placeOfSection(piece, i, section) {
  return 5 * firstNotBefore(Math.floor(piece.length / 5), function (k) {
    var item = piece[5 * k];
    return item < i || item === i && piece[5 * k + 1] < section;
  });
}

function sectionAt(piece, at) {
  return { heading: String(piece[at + 2] || ""), id: String(piece[at + 3] || ""), text: String(piece[at + 4] || "") };
}
