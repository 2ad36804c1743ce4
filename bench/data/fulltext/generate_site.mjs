// A generated documentation site for the full-text benchmark: PAGES pages of 5 to 50 KB of
// word-like text, each with a title, a header, navigation to its neighbours, headings with ids,
// paragraphs, lists, code and a footer, in folders of a hundred. The words are made up (two to
// four syllables) and drawn with a frequency falling as 1/rank, after a few common English
// words, so that a few words are in nearly every page and most are rare, as on a real site.
// The same seed gives the same site, byte for byte.
//
// Usage: node generate_site.mjs FOLDER [PAGES]   (default 10000; FOLDER must not exist)
// site_search.mjs imports writeSite() and siteWord() for its --generated mode.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { seededRandom, madeUpWords } from "../chromium/lists.mjs";

const SEED = 20261213;
const PAGES_PER_FOLDER = 100;
const SITE_NAME = "Halvorn Handbook";
const COMMON = ["the", "of", "and", "to", "a", "in", "is", "for", "that", "with", "as", "on",
  "by", "this", "are", "be", "it", "from", "or", "an", "at", "which", "can", "not", "when"];
const INVENTED = 30000;
const MIN_PAGE = 5 * 1024;
const MAX_PAGE = 50 * 1024;

// The site's words, most common first (the same list for every seed).
function siteWords() {
  const invented = [...new Set(madeUpWords(seededRandom(SEED), INVENTED))]
    .filter((word) => !COMMON.includes(word));
  return [...COMMON, ...invented];
}

let words = null;
// The word of the given rank (0 = the most common): the benchmark's queries are made of them.
export function siteWord(rank) {
  words ??= siteWords();
  return words[rank];
}

// Draws a rank with probability proportional to 1/(rank+1), from a table of 2^20 slots filled
// in proportion (quicker than a search per word; the site has tens of millions of words).
function rankDrawer(random, count) {
  const slots = new Uint32Array(1 << 20);
  const harmonic = Array.from({ length: count }, (_, r) => 1 / (r + 1)).reduce((a, b) => a + b, 0);
  let filled = 0, sum = 0;
  for (let r = 0; r < count && filled < slots.length; r++) {
    sum += 1 / (r + 1) / harmonic;
    const end = Math.min(slots.length, Math.round(sum * slots.length));
    slots.fill(r, filled, end);
    filled = Math.max(filled, end);
  }
  slots.fill(count - 1, filled);
  return () => slots[Math.floor(random() * slots.length)];
}

class Writer {
  constructor(random) {
    this.random = random;
    this.words = siteWords();
    this.rank = rankDrawer(random, this.words.length);
  }

  between(low, high) {
    return low + Math.floor(this.random() * (high - low + 1));
  }

  word() {
    return this.words[this.rank()];
  }

  // A word of the middle ranks: names of pages and headings, neither everywhere nor unique.
  nameWord() {
    return this.words[this.between(60, 6000)];
  }

  phrase(count, pick = () => this.word()) {
    const out = [];
    for (let k = 0; k < count; k++) out.push(pick());
    return out.join(" ");
  }

  sentence() {
    const text = this.phrase(this.between(6, 20));
    return text[0].toUpperCase() + text.slice(1) + (this.random() < 0.1 ? "?" : ".");
  }

  paragraph() {
    const sentences = [];
    for (let k = this.between(3, 7); k > 0; k--) sentences.push(this.sentence());
    return `<p>${sentences.join(" ")}</p>\n`;
  }

  block() {
    const kind = this.random();
    if (kind < 0.12) {
      const items = [];
      for (let k = this.between(3, 6); k > 0; k--) items.push(`<li>${this.sentence()}</li>`);
      return `<ul>\n${items.join("\n")}\n</ul>\n`;
    }
    if (kind < 0.2) {
      return `<pre><code>${this.nameWord()}.${this.nameWord()}(${this.word()}, ${this.word()})\n` +
        `${this.nameWord()} = ${this.between(0, 999)}</code></pre>\n`;
    }
    return this.paragraph();
  }
}

function pagePath(number) {
  return `part${String(Math.floor(number / PAGES_PER_FOLDER)).padStart(3, "0")}/page${number}.html`;
}

// One page of about `size` bytes; links to its neighbours in the navigation.
function pageText(writer, number, pages, size) {
  const title = writer.phrase(writer.between(2, 4), () => writer.nameWord());
  const heading = title[0].toUpperCase() + title.slice(1);
  const neighbours = [];
  for (let k = Math.max(0, number - 5); k < Math.min(pages, number + 6); k++) {
    if (k !== number) neighbours.push(`<li><a href="../${pagePath(k)}">Page ${k}</a></li>`);
  }
  let html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
    `<title>${heading} — ${SITE_NAME}</title>\n` +
    `<meta name="description" content="${writer.sentence()}">\n` +
    "<link rel=\"stylesheet\" href=\"../site.css\">\n</head>\n<body>\n" +
    `<header><a href="../index.html">${SITE_NAME}</a> &raquo; Part ${Math.floor(number / PAGES_PER_FOLDER)}</header>\n` +
    `<nav><ul>\n${neighbours.join("\n")}\n</ul></nav>\n<main>\n<h1 id="top">${heading}</h1>\n`;
  const footer = `</main>\n<footer>&copy; 2026 ${SITE_NAME}. Page ${number}.</footer>\n</body>\n</html>\n`;
  let section = 0;
  while (html.length + footer.length < size) {
    let more = "";
    if (section === 0 || writer.random() < 0.3) {
      const level = section === 0 || writer.random() < 0.7 ? 2 : 3;
      more += `<h${level} id="s${++section}">${writer.phrase(writer.between(2, 5), () => writer.nameWord())}</h${level}>\n`;
    }
    more += writer.block();
    // Never over MAX_PAGE bytes (the margin: the title's dash is 3 bytes in UTF-8).
    if (html.length + more.length + footer.length > MAX_PAGE - 16) break;
    html += more;
  }
  return html + footer;
}

// Writes the site into `folder` (created; it must not exist yet) and returns its pages' count
// and bytes.
export function writeSite(folder, pages) {
  fs.mkdirSync(folder);
  const random = seededRandom(SEED);
  const writer = new Writer(random);
  let bytes = 0;
  for (let number = 0; number < pages; number++) {
    const file = path.join(folder, pagePath(number));
    if (number % PAGES_PER_FOLDER === 0) fs.mkdirSync(path.dirname(file));
    const text = pageText(writer, number, pages, writer.between(MIN_PAGE, MAX_PAGE));
    fs.writeFileSync(file, text);
    bytes += Buffer.byteLength(text);
  }
  fs.writeFileSync(path.join(folder, "site.css"), "body { font-family: sans-serif; max-width: 50em; }\n");
  return { pages, bytes };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, pages = "10000"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node generate_site.mjs FOLDER [PAGES]");
    process.exit(2);
  }
  const made = writeSite(folder, Number(pages));
  console.log(`${made.pages} pages, ${(made.bytes / 1e6).toFixed(1)} MB in ${folder}`);
}
