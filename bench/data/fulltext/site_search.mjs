// The generated search page against Pagefind on a real documentation site (Debian's Python
// documentation) and on a generated site of 10,000 pages, in Debian's Chromium, headless,
// driven with playwright-core. See site_search.bench.sh for what is measured; this file does
// the work.
//
// Usage (site_search.bench.sh sets up and calls this):
//   node site_search.mjs --tolvane-build PATH --data DIR --pagefind PATH
//       [--parts docs,generated] [--generated N] [--pages N] [--site DIR] [--rounds N]
//       [--builds N] [--manual-ranking FILE] [--out DIR] [--json FILE] [--relevance-only]
//       [--sites python,postgresql,rust-book,debref-ja,debref-de]
// --parts: which sites to measure (default both). --generated N is short for
// `--parts generated --pages N`. --pages: pages of the generated site (default 10000).
// --site is the documentation's folder (default /usr/share/doc/python3.11/html); it is copied
// twice into --out (by default a new folder in /tmp, removed at the end) and never written to;
// in the relevance run it is the python site's folder.
// --rounds: page loads with a first and a later query, for each tool and from each place
// (default 6; round 1 is the fresh one). --builds: builds of each index (default 4; the first
// is the fresh one). --manual-ranking: the --json of bench/data/chromium/page_vs_libraries.mjs
// (its --ranking-only run will do), printed beside. --relevance-only: the documentation sites
// alone (SITES below: every one installed, or those --sites names; --sites implies
// --relevance-only), each index built once, no timing rounds: the ranks of each site's
// questions and held-out questions over loopback in the page, in Pagefind and, where the site
// ships one that works, in the site's own search, a table per site, each miss's first ten
// results, and each site's build time and index size (one build each, wall time).
//
// The page is timed up to its results *with their excerpts* shown: a page built with a
// full-text index (tolvane-index/ beside the three files) marks its results region with
// data-shown="<query as typed>" once the results shown for that query have their excerpts.
// A page built without one (captions only) shows its results at once and is timed as that.
import { chromium } from "playwright-core";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";
import { writeSite, siteWord } from "./generate_site.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync"];
const PAGE_FOLDER = "Tolvane Project";
// engine.js names the index's build; its manifest lies in that build's folder.
const INDEX_BUILD = /^var TolvaneIndexBuild = "([^"]+)";$/m;
const PAGEFIND_PAGE = "pagefind-search.html";
// Pagefind: the results whose data (address, title, excerpt) is loaded and shown. Its own UI
// shows 5 at first; 10 here, since relevance is counted in the top 10.
const PAGEFIND_SHOWN = 10;
// The longest wait for a query's excerpts; a query that takes longer counts as failed. After a
// few such failures a page that rarely says data-shown would take minutes a pass: the wait
// then drops to a second, and to nothing when it never said it (an engine without the
// full-text search beside an index): the table counts those queries.
const EXCERPTS_WAIT_MS = 20000;
const EXCERPTS_WAIT_AFTER_FAILURES_MS = 1000;
const excerptWaits = { failed: 0, shown: 0 };
const excerptsWait = () => (excerptWaits.failed < 5 ? EXCERPTS_WAIT_MS :
  excerptWaits.shown ? EXCERPTS_WAIT_AFTER_FAILURES_MS : 0);
const noteWait = (result) => {
  if (result.timedOut) excerptWaits.failed++;
  else excerptWaits.shown++;
  return result;
};
// The first query after a load and a later one, each with words of their own. On the
// generated site: words of the middle and the rare ranks.
const QUERIES = {
  docs: { first: "subprocess run", later: "list comprehension" },
  generated: { first: `${siteWord(300)} ${siteWord(3000)}`, later: `${siteWord(150)} ${siteWord(9000)}` },
};
// The manual pages' ranking as the README records it before the full-text search: the
// caption-only ranking must not get worse.
const MANUAL_BEFORE = { printf: 1, password: 25, "ssh key": 1, adress: 171, pritnf: 24 };
const TARGETS = {
  sizeRatio: 0.5, buildRatio: 0.5, firstBytesRatio: 0.5, coldRatio: 0.25, loadedP95Ms: 16,
  generatedFirstBytes: 300 * 1000,
};

// The documentation sites of the relevance run, all from Debian's packages (scripts/install-deps
// --bench). Each: its folder, the package, its questions and held-out questions (paths below
// this folder), `keep` (a path below the folder: whether the site holds it; the rest is not
// copied), and its own search where it has one. The Python docs' folder is --site.
const SITES = {
  python: {
    title: "Debian's Python 3.11 documentation", package: "python3.11-doc", folder: null,
    questions: "questions.txt", heldOut: "held_out_questions.txt", own: "sphinx",
  },
  postgresql: {
    title: "PostgreSQL 15's manual", package: "postgresql-doc-15", folder: "/usr/share/doc/postgresql-doc-15/html",
    questions: "questions/postgresql.txt", heldOut: "questions/postgresql.held_out.txt",
  },
  "rust-book": {
    title: "The Rust Programming Language (mdBook)", package: "rust-doc", folder: "/usr/share/doc/rust-doc/html/book",
    questions: "questions/rust-book.txt", heldOut: "questions/rust-book.held_out.txt", own: "mdbook",
  },
  // Both languages of Debian Reference share one folder, with a page in English that links
  // them (index.html): each site is its own language's pages with the style sheet and images.
  "debref-ja": {
    title: "Debian Reference in Japanese", package: "debian-reference-ja", folder: "/usr/share/debian-reference",
    questions: "questions/debref-ja.txt", heldOut: "questions/debref-ja.held_out.txt", keep: languageFiles("ja"),
  },
  "debref-de": {
    title: "Debian Reference in German", package: "debian-reference-de", folder: "/usr/share/debian-reference",
    questions: "questions/debref-de.txt", heldOut: "questions/debref-de.held_out.txt", keep: languageFiles("de"),
  },
};

// Files named NAME.LANG.html (or .pdf, .txt.gz) are kept for `lang` alone, and pages named
// without a language are left out; everything else (style sheets, images) is kept.
function languageFiles(lang) {
  return (file) => {
    const tagged = /\.([a-z]{2}(?:[-_][A-Za-z]{2,4})?)\.(?:html?|pdf|txt\.gz)$/.exec(file);
    if (tagged) return tagged[1] === lang;
    return !/\.html?$/.test(file);
  };
}

function parseArguments(argv) {
  const options = { site: "/usr/share/doc/python3.11/html", parts: ["docs", "generated"], pages: 10000,
    rounds: 6, builds: 4, out: null, json: null, manualRanking: null, relevanceOnly: false, sites: null };
  for (let k = 0; k < argv.length; k++) {
    const value = () => {
      if (k + 1 >= argv.length) throw new Error(`${argv[k]} needs a value`);
      return argv[++k];
    };
    switch (argv[k]) {
      case "--tolvane-build": options.tolvaneBuild = value(); break;
      case "--data": options.data = value(); break;
      case "--pagefind": options.pagefind = value(); break;
      case "--site": options.site = value(); break;
      case "--parts": options.parts = value().split(","); break;
      case "--generated": options.parts = ["generated"]; options.pages = Number(value()); break;
      case "--pages": options.pages = Number(value()); break;
      case "--rounds": options.rounds = Math.max(2, Number(value())); break;
      case "--builds": options.builds = Math.max(1, Number(value())); break;
      case "--manual-ranking": options.manualRanking = value(); break;
      case "--out": options.out = value(); break;
      case "--json": options.json = value(); break;
      case "--relevance-only": options.relevanceOnly = true; options.parts = ["docs"]; options.builds = 1; break;
      case "--sites":
        options.sites = value().split(",").filter(Boolean);
        options.relevanceOnly = true; options.parts = ["docs"]; options.builds = 1;
        break;
      default: throw new Error(`unknown argument ${argv[k]}`);
    }
  }
  if (!options.tolvaneBuild || !options.data || !options.pagefind) {
    throw new Error("--tolvane-build, --data and --pagefind are needed");
  }
  const unknown = options.parts.filter((p) => p !== "docs" && p !== "generated");
  if (unknown.length) throw new Error(`unknown parts: ${unknown.join(", ")}`);
  if (!(options.pages >= 1)) throw new Error("--pages needs a count of at least 1");
  const unknownSites = (options.sites ?? []).filter((s) => !SITES[s]);
  if (unknownSites.length) {
    throw new Error(`unknown sites: ${unknownSites.join(", ")} (known: ${Object.keys(SITES).join(", ")})`);
  }
  // The sites are hundreds of megabytes: never inside the checkout.
  const checkout = path.resolve(here, "../../..");
  if (options.out && (path.resolve(options.out) + "/").startsWith(checkout + "/")) {
    throw new Error(`--out ${options.out} lies inside the checkout; choose a folder elsewhere (say in /tmp)`);
  }
  // A folder of our own is removed at the end; one given with --out is kept.
  options.temporary = !options.out;
  options.out ??= fs.mkdtempSync("/tmp/tolvane-fulltext-bench-");
  fs.mkdirSync(options.out, { recursive: true });
  return options;
}

function readQuestions(file = "questions.txt") {
  const questions = [];
  for (const line of fs.readFileSync(path.join(here, file), "utf8").split("\n")) {
    if (!line.trim() || line.startsWith("#")) continue;
    const [query, expected, why] = line.split(" | ").map((s) => s.trim());
    if (!query || !expected || !why) throw new Error(`${file}: bad line: ${line}`);
    questions.push({ query, expected, why, debatable: why.includes("Debatable:") });
  }
  return questions;
}

// ---- Building ----------------------------------------------------------------------------

// Into `out`: a folder of 100,000 files is too many to spread as arguments.
function filesBelow(folder, out = []) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) filesBelow(full, out);
    else if (entry.isFile()) out.push(full);
  }
  return out;
}

function sizeOf(folder) {
  const files = filesBelow(folder);
  return { files: files.length, bytes: files.reduce((sum, f) => sum + fs.statSync(f).size, 0) };
}

function timed(what, file, args) {
  const start = process.hrtime.bigint();
  const run = spawnSync(file, args, { encoding: "utf8", maxBuffer: 64 << 20 });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) {
    throw new Error(`${what} failed (${run.status ?? run.signal}):\n${run.stdout}\n${run.stderr}`);
  }
  return { seconds, stdout: run.stdout, stderr: run.stderr };
}

// Two copies of the documentation, one for each tool, so that neither indexes the other's files.
function copyDocs(options) {
  return copySite(options, "docs", { folder: options.site });
}

// The same for any site of SITES, into NAME-page and NAME-pagefind, with the files its `keep`
// leaves out taken away from the copies.
function copySite(options, name, site) {
  const sites = { page: path.join(options.out, `${name}-page`), pagefind: path.join(options.out, `${name}-pagefind`) };
  for (const copy of Object.values(sites)) {
    fs.rmSync(copy, { recursive: true, force: true });
    execFileSync("cp", ["-rL", site.folder, copy]);
    if (!site.keep) continue;
    for (const file of filesBelow(copy)) {
      if (!site.keep(path.relative(copy, file))) fs.rmSync(file);
    }
  }
  return { sites, source: site.folder };
}

// The languages the site's pages declare (lang or xml:lang on <html>), as "LANG on N of M
// pages": Pagefind picks its stemming and word splitting by it. The site's pages alone, not
// what the tools wrote beside them.
function declaredLanguages(folder) {
  const written = [PAGE_FOLDER, "pagefind", PAGEFIND_PAGE].map((f) => path.join(folder, f));
  const pages = filesBelow(folder).filter((f) => /\.html?$/.test(f) &&
    !written.some((w) => f === w || f.startsWith(w + path.sep)));
  const counts = new Map();
  for (const page of pages) {
    const head = fs.readFileSync(page, "utf8").slice(0, 4000);
    const tag = /<html\b[^>]*>/i.exec(head)?.[0] ?? "";
    const lang = /\s(?:xml:)?lang\s*=\s*["']([^"']*)["']/i.exec(tag)?.[1] || "none";
    counts.set(lang, (counts.get(lang) ?? 0) + 1);
  }
  return [...counts].sort((a, b) => b[1] - a[1]).map(([lang, n]) => `${lang === "none" ? "no lang" : `lang="${lang}"`} ` +
    `on ${n} of ${pages.length} pages`).join(", ");
}

// The generated site, written once and linked (cp -al) as the second copy: the tools only read
// the pages and write folders of their own.
// The generated site is built at most twice by each tool: Pagefind takes over two minutes
// and about 11 GB of memory for it here.
const GENERATED_BUILDS = 2;
function generateSite(options) {
  const sites = { page: path.join(options.out, "generated-page"), pagefind: path.join(options.out, "generated-pagefind") };
  for (const site of Object.values(sites)) fs.rmSync(site, { recursive: true, force: true });
  const start = process.hrtime.bigint();
  writeSite(sites.page, options.pages);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  execFileSync("cp", ["-al", sites.page, sites.pagefind]);
  return { sites, source: `generate_site.mjs, ${options.pages} pages, written in ${seconds.toFixed(1)} s` };
}

// Each index built `builds` times, the tools alternating; the output folder is removed before
// each build so that each does the same work.
function buildBoth(options, { sites, source }) {
  const pages = filesBelow(sites.page).filter((f) => /\.html?$/.test(f));
  const html = pages.reduce((sum, f) => sum + fs.statSync(f).size, 0);
  const builds = { page: [], pagefind: [] };
  let pagefindOutput = "", pageOutput = "";
  for (let round = 0; round < options.builds; round++) {
    const order = round % 2 ? ["pagefind", "page"] : ["page", "pagefind"];
    for (const tool of order) {
      if (tool === "page") {
        fs.rmSync(path.join(sites.page, PAGE_FOLDER), { recursive: true, force: true });
        const run = timed("tolvane-build", options.tolvaneBuild, ["--data", options.data,
          "--scan", sites.page, "-o", path.join(sites.page, PAGE_FOLDER)]);
        builds.page.push(run.seconds);
        pageOutput = run.stderr;
      } else {
        fs.rmSync(path.join(sites.pagefind, "pagefind"), { recursive: true, force: true });
        const run = timed("pagefind", options.pagefind, ["--site", sites.pagefind]);
        builds.pagefind.push(run.seconds);
        pagefindOutput = run.stdout + run.stderr;
      }
    }
  }
  const indexed = /Indexed (\d+) pages/.exec(pagefindOutput);
  const output = path.join(sites.page, PAGE_FOLDER);
  const engine = fs.readFileSync(path.join(output, "engine.js"), "utf8");
  const items = /^Keyword \[0\] = (\d+)$/m.exec(engine) ?? [null, NaN];
  const build = INDEX_BUILD.exec(engine);
  const manifest = build ? path.join(output, "tolvane-index", build[1], "manifest.js") : "";
  const fulltext = !!build && fs.existsSync(manifest);
  const withText = fulltext ? /"pages"\s*:\s*(\d+)/.exec(fs.readFileSync(manifest, "utf8")) : null;
  fs.writeFileSync(path.join(sites.pagefind, PAGEFIND_PAGE), PAGEFIND_HTML);
  return {
    sites, source, fulltext, pageCount: pages.length, htmlBytes: html, builds,
    size: { page: sizeOf(output), pagefind: sizeOf(path.join(sites.pagefind, "pagefind")) },
    indexed: { page: Number(items[1]), pagefind: indexed ? Number(indexed[1]) : NaN },
    pagesWithText: withText ? Number(withText[1]) : 0,
    pageWarnings: pageOutput.trim().split("\n").filter(Boolean).length,
  };
}

// A search page for Pagefind's JavaScript API: the query's results, best first, each with its
// title and excerpt, the first PAGEFIND_SHOWN of them. window.pfSearch(query) searches and
// shows; it resolves to { ms, count, urls } once the results are laid out.
const PAGEFIND_HTML = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Search (Pagefind)</title></head>
<body>
<form id="form" onsubmit="event.preventDefault(); pfSearch(document.getElementById('q').value)">
<input id="q" type="search" aria-label="Search"><button>Search</button></form>
<p id="status"></p><ol id="results"></ol>
<script type="module">
window.pfSearch = async function (query) {
  const start = performance.now();
  const search = await window.pagefind.search(query);
  const shown = await Promise.all(search.results.slice(0, ${PAGEFIND_SHOWN}).map((r) => r.data()));
  const list = document.getElementById("results");
  list.textContent = "";
  for (const data of shown) {
    const item = document.createElement("li"), link = document.createElement("a"), excerpt = document.createElement("p");
    link.href = data.url;
    link.textContent = data.meta.title;
    excerpt.innerHTML = data.excerpt;
    item.append(link, excerpt);
    list.append(item);
  }
  document.getElementById("status").textContent = search.results.length + " results";
  void document.body.offsetHeight;
  return { ms: performance.now() - start, count: search.results.length, urls: shown.map((d) => d.url),
    shown: shown.length, excerpts: shown.filter((d) => d.excerpt).length, sections: 0, timedOut: false };
};
try {
  window.pagefind = await import("./pagefind/pagefind.js");
  window.pfReady = true;
  window.readyAt = performance.now();
} catch (error) {
  window.pfError = String(error && error.message || error);
}
</script>
</body></html>
`;

// ---- Serving over loopback ---------------------------------------------------------------

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css", ".json": "application/json", ".wasm": "application/wasm", ".png": "image/png",
  ".svg": "image/svg+xml" };

// A static file server on 127.0.0.1 for one folder, without compression; it notes every file
// it sends in `served` (the benchmark reads and empties it), as the bytes a visitor transfers.
function serve(root) {
  const server = { served: [] };
  server.http = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name === "/favicon.ico") {
      // Asked by the browser itself, not by either tool: not counted, and no error logged.
      response.writeHead(204);
      response.end();
      return;
    }
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    server.served.push(file);
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
      "Content-Length": body.length, "Cache-Control": "max-age=3600" });
    response.end(body);
  });
  return new Promise((resolve) => server.http.listen(0, "127.0.0.1", () => {
    server.origin = `http://127.0.0.1:${server.http.address().port}`;
    resolve(server);
  }));
}

const gzipSizes = new Map();
function bytesOf(files) {
  let raw = 0, gzip = 0;
  for (const file of files) {
    if (!gzipSizes.has(file)) {
      const body = fs.readFileSync(file);
      gzipSizes.set(file, { raw: body.length, gzip: zlib.gzipSync(body, { level: 6 }).length });
    }
    raw += gzipSizes.get(file).raw;
    gzip += gzipSizes.get(file).gzip;
  }
  return { raw, gzip, files: files.length };
}

// Where a tool is opened from, and how the files it has loaded since the last look are found:
// over loopback, every file the server sent; from file://, the files of every script element
// (and the document and its style sheets) the page has held, as noted by pageHelpers.
function loopbackPlace(server) {
  return { name: "loopback", base: server.origin, newFiles: async () => server.served.splice(0) };
}

function diskPlace(site) {
  return {
    name: "disk",
    base: pathToFileURL(site).href.replace(/\/$/, ""),
    async newFiles(opened) {
      if (!opened) return [];
      opened.seen ??= new Set();
      const urls = await opened.page.evaluate(() => window.__tvResources ? window.__tvResources() : []);
      const files = [];
      for (const url of urls) {
        if (!url.startsWith("file:") || opened.seen.has(url)) continue;
        opened.seen.add(url);
        const file = fileURLToPath(url.replace(/[?#].*$/, ""));
        if (fs.existsSync(file)) files.push(file);
      }
      return files;
    },
  };
}

// ---- In the browser ----------------------------------------------------------------------

// Runs in every page before its own scripts (playwright's addInitScript): notes when the
// page's results region says data-ready="true", every file a script element or a style sheet
// names, and defines the page's search helpers.
function pageHelpers() {
  const loaded = new Set([location.href]);
  const note = (node) => {
    if (node.tagName === "SCRIPT" && node.src) loaded.add(node.src);
    if (node.tagName === "LINK" && /stylesheet/i.test(node.rel) && node.href) loaded.add(node.href);
  };
  new MutationObserver((changes) => {
    for (const change of changes) for (const node of change.addedNodes) note(node);
    if (!window.readyAt && document.querySelector("#tolvane-results[data-ready=true]")) {
      window.readyAt = performance.now();
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-ready"] });
  window.__tvResources = () => {
    document.querySelectorAll("script[src], link[rel~=stylesheet]").forEach(note);
    return [...loaded];
  };

  // Resolves once the results region says data-shown="<query>" (true if it did not within
  // `limit` ms).
  const shown = (query, limit) => new Promise((resolve) => {
    const region = document.getElementById("tolvane-results");
    if (region.getAttribute("data-shown") === query) return resolve(false);
    const observer = new MutationObserver(() => {
      if (region.getAttribute("data-shown") !== query) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(false);
    });
    observer.observe(region, { attributes: true, attributeFilter: ["data-shown"] });
    const timer = setTimeout(() => { observer.disconnect(); resolve(true); }, limit);
  });
  // Each result's own link (the first of its item: section links come after it).
  const links = () => [...document.querySelectorAll("li.tv-item")]
    .map((item) => item.querySelector("a.tv-link")?.href).filter(Boolean);

  // Searches through the field and dolt(), timed up to the results laid out (with their
  // excerpts, when the page has a full-text index). The attribute is taken away first, so
  // that a query asked twice waits for its own results.
  window.__tvSearch = async (query, fulltext, limit) => {
    document.forms.form1.sub.value = query;
    document.getElementById("tolvane-results").removeAttribute("data-shown");
    const start = performance.now();
    dolt();
    const timedOut = fulltext ? await shown(query, limit) : false;
    void document.body.offsetHeight;
    const ms = performance.now() - start;
    const status = document.querySelector("p.tv-status").textContent;
    const count = /([\d,]+) results?/.exec(status);
    const items = [...document.querySelectorAll("li.tv-item")];
    return { ms, timedOut, count: count ? Number(count[1].replace(/,/g, "")) : links().length,
      shown: items.length, excerpts: items.filter((li) => li.querySelector("p.tv-excerpt")).length,
      sections: items.filter((li) => li.querySelector("ul.tv-sections li")).length };
  };

  // The results in order, "Show more" clicked until the expected page (a path below the
  // site's folder) is among them or the list is whole.
  window.__tvRanked = async (query, expected, fulltext, limit) => {
    await window.__tvSearch(query, fulltext, limit);
    const more = document.querySelector("button.tv-more");
    const found = () => links().some((href) => decodeURIComponent(new URL(href).pathname).endsWith("/" + expected));
    while (more && !more.hidden && !found()) {
      const before = links().length;
      more.click();
      if (fulltext) await shown(query, limit);
      if (links().length === before) break;
    }
    return links();
  };
}

// Each tool: how to open it, wait until it can be searched, search and read the results
// (addresses, best first).
const TOOLS = {
  page: {
    url: (base) => `${base}/${encodeURIComponent(PAGE_FOLDER)}/index.html`,
    // The page can be searched once its results region exists; its work ahead is done when
    // the region says data-ready="true".
    async ready(page) {
      await page.waitForSelector("#tolvane-results[data-ready=\"true\"]", { state: "attached", timeout: 60000 });
      return null;
    },
    search: async (page, query, fulltext) => noteWait(await page.evaluate(([query, fulltext, limit]) =>
      window.__tvSearch(query, fulltext, limit), [query, fulltext, excerptsWait()])),
    ranked: (page, query, expected, fulltext) => page.evaluate(([query, expected, fulltext, limit]) =>
      window.__tvRanked(query, expected, fulltext, limit), [query, expected, fulltext, excerptsWait()]),
  },
  pagefind: {
    url: (base) => `${base}/${PAGEFIND_PAGE}`,
    async ready(page) {
      await page.waitForFunction(() => window.pfReady || window.pfError, null, { timeout: 60000, polling: 20 });
      return page.evaluate(() => window.pfError ?? null);
    },
    search: (page, query) => page.evaluate((query) => window.pfSearch(query), query),
    // The first PAGEFIND_SHOWN results (each one's address needs its data loaded).
    ranked: async (page, query) => {
      await page.evaluate((query) => window.pfSearch(query), query);
      return page.evaluate(() => [...document.querySelectorAll("#results a")].map((a) => a.href));
    },
  },
};

function relative(href, base) {
  const url = new URL(href);
  const root = new URL(base + "/");
  const p = decodeURIComponent(url.pathname).slice(decodeURIComponent(root.pathname).length);
  // Pagefind gives a folder's index.html as the folder ("/").
  return p.replace(/^\/+/, "").replace(/(^|\/)$/, "$1index.html");
}

async function openTool(browser, tool, place, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on("pageerror", (e) => errors.push(String(e.message ?? e).split("\n")[0]));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text().split("\n")[0]); });
  await page.addInitScript(pageHelpers);
  await place.newFiles(null);
  const start = Date.now();
  await page.goto(TOOLS[tool].url(place.base), { waitUntil: "load", timeout: 60000 });
  const failure = await TOOLS[tool].ready(page);
  const readyMs = await page.evaluate(() => window.readyAt ?? NaN);
  return { context, page, failure, readyMs, wallMs: Date.now() - start };
}

// One round of one tool from one place: load (bytes of start-up), the first query (cold; its
// bytes), a later query with other words (its bytes), the first query again (warm).
async function round(browser, tool, place, queries, fulltext) {
  const errors = [];
  const opened = await openTool(browser, tool, place, errors);
  if (opened.failure) {
    await opened.context.close();
    return { failure: opened.failure, errors };
  }
  const startup = await place.newFiles(opened);
  const first = await TOOLS[tool].search(opened.page, queries.first, fulltext);
  const firstFiles = await place.newFiles(opened);
  const later = await TOOLS[tool].search(opened.page, queries.later, fulltext);
  const laterFiles = await place.newFiles(opened);
  const again = await TOOLS[tool].search(opened.page, queries.first, fulltext);
  await opened.context.close();
  return { readyMs: opened.readyMs, startup: bytesOf(startup), first: { ...first, bytes: bytesOf(firstFiles) },
    later: { ...later, bytes: bytesOf(laterFiles) }, again, errors };
}

// The questions in one page: each new query (its words loaded for the first time) and the
// rank of the expected page, then all again three times (loaded).
async function questionsPass(browser, tool, place, questions, fulltext) {
  const errors = [];
  const opened = await openTool(browser, tool, place, errors);
  if (opened.failure) {
    await opened.context.close();
    return null;
  }
  await place.newFiles(opened);
  const out = [];
  for (const q of questions) {
    const fresh = await TOOLS[tool].search(opened.page, q.query, fulltext);
    const ranked = (await TOOLS[tool].ranked(opened.page, q.query, q.expected, fulltext))
      .map((href) => relative(href, place.base));
    out.push({ query: q.query, fresh, rank: ranked.indexOf(q.expected) + 1, top: ranked.slice(0, 10) });
  }
  for (const [k, q] of questions.entries()) {
    out[k].loaded = [];
    for (let r = 0; r < 3; r++) {
      const again = await TOOLS[tool].search(opened.page, q.query, fulltext);
      out[k].loaded.push(again.ms);
      out[k].timedOut ||= again.timedOut;
    }
  }
  out.bytes = bytesOf(await place.newFiles(opened));
  out.errors = errors;
  await opened.context.close();
  return out;
}

// Each question asked first in a page of its own (a new browser context): the rank of the
// expected page, to compare with the rank in the one page that asked the others before.
async function alonePass(browser, tool, place, questions, fulltext) {
  const ranks = [];
  for (const q of questions) {
    const opened = await openTool(browser, tool, place, []);
    const ranked = (await TOOLS[tool].ranked(opened.page, q.query, q.expected, fulltext))
      .map((href) => relative(href, place.base));
    ranks.push(ranked.indexOf(q.expected) + 1);
    await opened.context.close();
  }
  return ranks;
}

// ---- The sites' own searches ------------------------------------------------------------

// The results of a site's own search that are read, as for Pagefind: relevance is counted in
// the top 10.
const OWN_SHOWN = 10;
// Each site's own search: `check(folder)` says why it cannot be run as the package ships it
// (null when it can); `ranked(page, base, query)` asks it and returns the addresses of its
// first OWN_SHOWN results, best first.
const OWN_SEARCHES = {
  sphinx: {
    name: "Sphinx's search",
    check(folder) {
      const missing = ["search.html", "searchindex.js", "_static/searchtools.js"]
        .filter((f) => !fs.existsSync(path.join(folder, f)));
      return missing.length ? `not run: the site has no ${missing.join(", ")}` : null;
    },
    // Sphinx searches as search.html?q=QUERY loads (searchindex.js, loaded by the page); its
    // results are added one at a time, best first, 5 ms apart, and the summary above them is
    // written when all are in.
    async ranked(page, base, query) {
      await page.goto(`${base}/search.html?q=${encodeURIComponent(query)}`, { waitUntil: "load", timeout: 60000 });
      await page.waitForFunction((shown) => {
        const summary = document.querySelector("#search-results p.search-summary");
        return document.querySelectorAll("#search-results ul.search > li").length >= shown ||
          (summary && summary.textContent.trim() !== "");
      }, OWN_SHOWN, { timeout: 60000, polling: 20 });
      return page.evaluate((shown) => [...document.querySelectorAll("#search-results ul.search > li > a")]
        .slice(0, shown).map((a) => a.href), OWN_SHOWN);
    },
  },
  mdbook: {
    name: "mdBook's search",
    // mdBook's search box needs its index (searchindex.js), searcher.js, elasticlunr.min.js and
    // mark.min.js, each loaded by the pages' script elements.
    check(folder) {
      const parts = ["searchindex.js", "searcher.js", "elasticlunr.min.js", "mark.min.js"];
      const index = fs.readFileSync(path.join(folder, "index.html"), "utf8");
      const shipped = parts.filter((f) => fs.existsSync(path.join(folder, f)));
      const absent = parts.filter((f) => !shipped.includes(f));
      const loaded = parts.filter((f) => new RegExp(`<script[^>]*\\ssrc="[^"]*${f.replace(/\./g, "\\.")}"`).test(index));
      if (absent.length || loaded.length < parts.length) {
        return `does not work as shipped: the site has ${shipped.join(", ") || "none of its files"}` +
          (absent.length ? `, not ${absent.join(" nor ")}` : "") +
          `; its pages load ${loaded.length ? loaded.join(", ") : "none of them"}`;
      }
      return "ships whole, but this benchmark does not drive it";
    },
  },
};

// The questions in the site's own search, each in the same page one after another, over
// loopback from the Pagefind copy (the site as shipped, beside Pagefind's folder).
async function ownPass(browser, own, place, questions) {
  const errors = [];
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on("pageerror", (e) => errors.push(String(e.message ?? e).split("\n")[0]));
  const out = [];
  for (const q of questions) {
    const ranked = (await own.ranked(page, place.base, q.query)).map((href) => relative(href, place.base));
    out.push({ query: q.query, rank: ranked.indexOf(q.expected) + 1, top: ranked.slice(0, 10), fresh: { count: ranked.length } });
  }
  out.errors = errors;
  await context.close();
  return out;
}

// Rounds of both tools, alternating, over loopback and from file://. Pagefind is tried from
// file:// once: it cannot load there.
async function speedRounds(browser, options, made, places, queries) {
  const speed = { loopback: { page: [], pagefind: [] }, disk: { page: [], pagefind: [] } };
  for (let k = 0; k < options.rounds; k++) {
    for (const tool of k % 2 ? ["pagefind", "page"] : ["page", "pagefind"]) {
      const fulltext = tool === "page" && made.fulltext;
      speed.loopback[tool].push(await round(browser, tool, places.loopback[tool], queries, fulltext));
      if (tool === "page" || k === 0) speed.disk[tool].push(await round(browser, tool, places.disk[tool], queries, fulltext));
    }
  }
  return speed;
}

async function openPlaces(made) {
  const servers = { page: await serve(made.sites.page), pagefind: await serve(made.sites.pagefind) };
  return {
    servers,
    loopback: { page: loopbackPlace(servers.page), pagefind: loopbackPlace(servers.pagefind) },
    disk: { page: diskPlace(made.sites.page), pagefind: diskPlace(made.sites.pagefind) },
  };
}

function closePlaces(places) {
  for (const server of Object.values(places.servers)) server.http.close();
}

// ---- Figures -----------------------------------------------------------------------------

function percentile(values, p) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
}
function median(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  if (!sorted.length) return NaN;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const ms = (v) => (Number.isFinite(v) ? (v >= 100 ? v.toFixed(0) : v.toFixed(1)) : "–");
const kb = (bytes) => (bytes === 0 ? "0" : (bytes >= 10000 ? (bytes / 1000).toFixed(0) : (bytes / 1000).toFixed(1)) + " KB");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const ordinal = (n) => n + (n % 100 >= 11 && n % 100 <= 13 ? "th" : ["th", "st", "nd", "rd"][n % 10] ?? "th");
const sumBytes = (a, b) => ({ raw: a.raw + b.raw, gzip: a.gzip + b.gzip, files: a.files + b.files });
const bytesCell = (b) => (b ? `${kb(b.raw)} (${kb(b.gzip)}), ${b.files} files` : "–");
const worked = (rounds) => rounds.filter((r) => !r.failure);
// Judged: "met", "**not met**", or nothing when a figure is missing.
const verdict = (ok) => (ok === null || ok === undefined ? "" : ok ? "met" : "**not met**");
const judged = (value, limit) => (Number.isFinite(value) && Number.isFinite(limit) ? verdict(value <= limit) : "");

function summary(results) {
  const count = (f) => results.filter(f).length;
  return { first: count((r) => r.rank === 1), top3: count((r) => r.rank >= 1 && r.rank <= 3),
    top10: count((r) => r.rank >= 1 && r.rank <= 10), none: count((r) => r.rank === 0 || r.rank > 10) };
}

// Figures of one tool's rounds from one place.
function roundFigures(rounds) {
  const ok = worked(rounds);
  if (!ok.length) return null;
  return {
    firstTotal: sumBytes(ok[0].startup, ok[0].first.bytes), startup: ok[0].startup, later: ok[0].later.bytes,
    ready: ok.map((r) => r.readyMs),
    cold: ok.map((r) => r.first.ms), warm: ok.map((r) => r.again.ms), first: ok[0].first,
    timedOut: ok.reduce((n, r) => n + [r.first, r.later, r.again].filter((q) => q.timedOut).length, 0),
  };
}

const halfOfPagefinds = (pagefindGzip) => (pagefindGzip ?? NaN) * TARGETS.firstBytesRatio;
const timingCell = (values) => (values.length ? `${ms(median(values))} (fresh ${ms(values[0])})` : "–");
const excerptsCell = (first, fulltext, tool) => {
  if (!first) return "–";
  if (tool === "page" && !fulltext) return "none (captions only)";
  return `${first.excerpts} of ${first.shown} shown`;
};

// The rows shared by both sites: size, build time, bytes and times of the rounds.
// `aims`: the targets judged on this site, by name (size, build, cold, firstBytes) and, for
// firstBytes, the most a first query may load (gzip).
function speedRows(made, speed, queries, aims) {
  const size = made.size, build = made.builds;
  const loop = { page: roundFigures(speed.loopback.page), pagefind: roundFigures(speed.loopback.pagefind) };
  const disk = { page: roundFigures(speed.disk.page), pagefind: roundFigures(speed.disk.pagefind) };
  const half = (v) => v * TARGETS.sizeRatio;
  const aim = (name, text, ok) => (aims[name] ? [text, ok] : ["", ""]);
  const firstLimit = aims.firstBytes;
  const buildCell = (t) => `${median(build[t]).toFixed(2)} (fresh ${build[t][0].toFixed(2)}` +
    (build[t].length > 1 ? `; ${Math.min(...build[t]).toFixed(2)}–${Math.max(...build[t]).toFixed(2)})` : ")");
  const rows = [
    ["pages in the index", String(made.indexed.page) + (made.fulltext ? ` (${made.pagesWithText} with their text)` : " (captions)"),
      String(made.indexed.pagefind), "", ""],
    ["index on disk (files written)", `${mb(size.page.bytes)} (${size.page.files})`,
      `${mb(size.pagefind.bytes)} (${size.pagefind.files})`,
      ...aim("size", `≤ ½ Pagefind's: ${mb(half(size.pagefind.bytes))}`, judged(size.page.bytes, half(size.pagefind.bytes)))],
    [`build / index time, s (wall): median of ${build.page.length} (fresh; range)`, buildCell("page"), buildCell("pagefind"),
      ...aim("build", `≤ ½ Pagefind's: ${(median(build.pagefind) * TARGETS.buildRatio).toFixed(2)}`,
        judged(median(build.page), median(build.pagefind) * TARGETS.buildRatio))],
    ["**over loopback (127.0.0.1, no compression)**", "", "", "", ""],
    ["bytes loaded by a first query, from the page's load: raw (gzip)", bytesCell(loop.page?.firstTotal),
      bytesCell(loop.pagefind?.firstTotal), ...aim("firstBytes", `gzip ≤ ${kb(firstLimit?.(loop.pagefind?.firstTotal.gzip))}` +
        (firstLimit === halfOfPagefinds ? " (½ Pagefind's)" : ""),
        judged(loop.page?.firstTotal.gzip, firstLimit?.(loop.pagefind?.firstTotal.gzip)))],
    ["  of which before the query (start-up)", bytesCell(loop.page?.startup), bytesCell(loop.pagefind?.startup), "", ""],
    [`bytes loaded by a later query (\`${queries.later}\`)`, bytesCell(loop.page?.later), bytesCell(loop.pagefind?.later), "", ""],
    ["ready to search, ms from navigation start: median (fresh)", timingCell(loop.page?.ready ?? []),
      timingCell(loop.pagefind?.ready ?? []), "", ""],
    [`first query (\`${queries.first}\`) to results with excerpts shown, cold (new browser context), ms: median (fresh)`,
      timingCell(loop.page?.cold ?? []), timingCell(loop.pagefind?.cold ?? []),
      ...aim("cold", `≤ ¼ Pagefind's: ${ms(median(loop.pagefind?.cold ?? []) * TARGETS.coldRatio)}`,
        judged(median(loop.page?.cold ?? []), median(loop.pagefind?.cold ?? []) * TARGETS.coldRatio))],
    ["  the same query again (warm), ms: median", ms(median(loop.page?.warm ?? [])), ms(median(loop.pagefind?.warm ?? [])), "", ""],
    ["results of the first query shown with an excerpt", excerptsCell(loop.page?.first, made.fulltext, "page"),
      excerptsCell(loop.pagefind?.first, true, "pagefind"), "every result",
      loop.page?.first ? verdict(made.fulltext && loop.page.first.shown > 0 && loop.page.first.excerpts === loop.page.first.shown) : ""],
    ["  of them with section links", made.fulltext && loop.page ? String(loop.page.first.sections) : "–", "–", "", ""],
    ["**from file://**", "", "", "", ""],
    ["bytes loaded by a first query (script elements' files, the page and its style sheet): raw (gzip)",
      bytesCell(disk.page?.firstTotal), bytesCell(disk.pagefind?.firstTotal), "", ""],
    [`bytes loaded by a later query (\`${queries.later}\`)`, bytesCell(disk.page?.later), bytesCell(disk.pagefind?.later), "", ""],
    ["first query to results with excerpts shown, cold, ms: median (fresh)", timingCell(disk.page?.cold ?? []),
      timingCell(disk.pagefind?.cold ?? []), "", ""],
    ["  the same query again (warm), ms: median", ms(median(disk.page?.warm ?? [])), ms(median(disk.pagefind?.warm ?? [])), "", ""],
  ];
  const timedOut = (loop.page?.timedOut ?? 0) + (disk.page?.timedOut ?? 0);
  return { rows, loop, disk, timedOut };
}

const timedOutRow = (count) => [`queries whose excerpts did not show in time (data-shown; waits of ` +
  `${EXCERPTS_WAIT_MS / 1000} s, after 5 failures ${EXCERPTS_WAIT_AFTER_FAILURES_MS / 1000} s, or none if it never showed)`,
  String(count), "–", "0", verdict(count === 0)];

function tableText(header, rows) {
  const lines = [`| ${header.join(" | ")} |`, `|${header.map(() => "---").join("|")}|`];
  for (const row of rows) lines.push(`| ${row.join(" | ")} |`);
  return lines.join("\n");
}

function pageLabel(made) {
  return made.fulltext ? "Tolvane page (full text)" : "Tolvane page (captions only)";
}

function docsTable(made, speed, asked, alone, questions, queries) {
  const { rows, timedOut } = speedRows(made, speed, queries,
    { size: true, build: true, cold: true, firstBytes: halfOfPagefinds });
  const sums = { page: summary(asked.loopback.page), pagefind: summary(asked.loopback.pagefind) };
  const diskAsked = asked.disk.page;
  const loadedMs = (results) => results ? results.flatMap((r) => r.loaded) : [];
  const loadedCell = (results) => {
    const all = loadedMs(results);
    return all.length ? `${ms(median(all))} (${ms(percentile(all, 0.95))})` : "–";
  };
  const freshCell = (results) => results ?
    `${ms(median(results.map((r) => r.fresh.ms)))} (${ms(percentile(results.map((r) => r.fresh.ms), 0.95))})` : "–";
  const diskWorks = (tool) => {
    const failed = speed.disk[tool].find((r) => r.failure);
    if (failed) return `**no**: ${failed.failure.replace(/file:\/\/\S+/g, "file://…")}`;
    const differing = questions.filter((q, k) => asked.disk[tool][k].fresh.count !== asked.loopback[tool][k].fresh.count);
    return differing.length ? `**no**: other result counts for ${differing.map((q) => "`" + q.query + "`").join(", ")}` :
      `yes (the ${questions.length} questions: the same result counts as over loopback)`;
  };
  const pageTimedOut = timedOut + [asked.loopback.page, diskAsked].filter(Boolean)
    .reduce((n, results) => n + results.filter((r) => r.fresh.timedOut || r.timedOut).length, 0);
  const p95 = percentile(loadedMs(asked.loopback.page), 0.95), diskP95 = percentile(loadedMs(diskAsked), 0.95);
  const insert = rows.findIndex((r) => r[0].startsWith("**from file://**"));
  rows.splice(insert, 0,
    [`bytes loaded by all ${questions.length} questions in one page, after start-up`, bytesCell(asked.loopback.page.bytes),
      bytesCell(asked.loopback.pagefind.bytes), "", ""],
    ["a later query with new words, ms: median (p95) over the questions", freshCell(asked.loopback.page),
      freshCell(asked.loopback.pagefind), "", ""],
    ["search + render once its pieces are loaded, ms: median (p95)", loadedCell(asked.loopback.page),
      loadedCell(asked.loopback.pagefind), `p95 < ${TARGETS.loadedP95Ms}`, Number.isFinite(p95) ? verdict(p95 < TARGETS.loadedP95Ms) : ""]);
  const diskSum = diskAsked ? summary(diskAsked) : null;
  rows.push(
    ["works", diskWorks("page"), diskWorks("pagefind"), "yes", verdict(diskWorks("page").startsWith("yes"))],
    ["search + render once its pieces are loaded, ms: median (p95)", loadedCell(diskAsked), "–",
      `p95 < ${TARGETS.loadedP95Ms}`, Number.isFinite(diskP95) ? verdict(diskP95 < TARGETS.loadedP95Ms) : ""],
    ["relevance from file://: 1st / top 3 / top 10 / not in the top 10",
      diskSum ? `${diskSum.first} / ${diskSum.top3} / ${diskSum.top10} / ${diskSum.none}` : "–", "–", "as over loopback",
      diskSum ? verdict(questions.every((q, k) => diskAsked[k].rank === asked.loopback.page[k].rank)) : ""],
    [`**relevance, ${questions.length} questions** (questions.txt; ${questions.filter((q) => q.debatable).length} marked debatable), over loopback`, "", "", "", ""],
    ["expected page 1st", String(sums.page.first), String(sums.pagefind.first), "", ""],
    ["in the top 3", String(sums.page.top3), String(sums.pagefind.top3), "more than Pagefind", verdict(sums.page.top3 > sums.pagefind.top3)],
    ["in the top 10", String(sums.page.top10), String(sums.pagefind.top10), `all ${questions.length}`, verdict(sums.page.top10 === questions.length)],
    ["not in the top 10 (or not found)", String(sums.page.none), String(sums.pagefind.none), "0", ""],
    ["no results at all", ...["page", "pagefind"].map((t) => String(asked.loopback[t].filter((r) => r.fresh.count === 0).length)), "", ""],
    ["1st / top 3 / top 10, each question asked first in a new page", ...["page", "pagefind"].map((t) => {
      const s = summary(alone[t].map((rank) => ({ rank })));
      return `${s.first} / ${s.top3} / ${s.top10}`;
    }), "", ""],
    ["questions whose rank differs when asked first in a new page", ...["page", "pagefind"].map((t) =>
      String(questions.filter((q, k) => alone[t][k] !== asked.loopback[t][k].rank).length)), "0", ""],
  );
  if (made.fulltext) {
    rows.push(timedOutRow(pageTimedOut));
  }
  const lines = [tableText([`${made.pageCount} pages, ${mb(made.htmlBytes)} of HTML`, pageLabel(made), "Pagefind", "target", "met"], rows)];
  lines.push("");
  lines.push(tableText(["question", "expected page", `${pageLabel(made)}: rank (results found)`, "Pagefind: rank (results found)"],
    questions.map((q, k) => {
      const cell = (t) => {
        const r = asked.loopback[t][k];
        let text;
        if (r.rank === 0) {
          text = r.fresh.count === 0 ? "no results (0)" :
            `${t === "pagefind" && r.fresh.count > PAGEFIND_SHOWN ? "not in top " + PAGEFIND_SHOWN : "not found"} (${r.fresh.count})`;
        } else {
          text = `${r.rank === 1 ? "**1st**" : ordinal(r.rank)} (${r.fresh.count})`;
        }
        if (alone[t][k] !== r.rank) text += `; asked first in a new page: ${alone[t][k] ? ordinal(alone[t][k]) : "not found"}`;
        if (t === "page" && diskAsked && diskAsked[k].rank !== r.rank) {
          text += `; from file://: ${diskAsked[k].rank ? ordinal(diskAsked[k].rank) : "not found"}`;
        }
        return text;
      };
      return [`\`${q.query}\`${q.debatable ? " (debatable)" : ""}`, q.expected, cell("page"), cell("pagefind")];
    })));
  return lines.join("\n");
}

function generatedTable(made, speed, queries) {
  // The 300 KB are judged on gzip sizes, as a web server sends them: at 10,000 pages the
  // captions alone make engine.js about 1 MB raw (about 250 KB gzipped).
  const { rows, loop, timedOut } = speedRows(made, speed, queries,
    { build: true, firstBytes: () => TARGETS.generatedFirstBytes });
  const counts = (figures) => (figures ? `${figures.first.count}` : "–");
  rows.push(["results of the first query (count)", counts(loop.page), counts(loop.pagefind), "", ""]);
  if (made.fulltext) rows.push(timedOutRow(timedOut));
  return tableText([`${made.pageCount} generated pages, ${mb(made.htmlBytes)} of HTML`, pageLabel(made), "Pagefind", "target", "met"], rows);
}

// The manual pages' ranking (bench/data/chromium, its --json): each engine column, beside the
// figures before the full-text search.
function manualTable(file) {
  const json = JSON.parse(fs.readFileSync(file, "utf8"));
  const columns = Object.keys(json.ranks.order);
  const rows = [];
  for (const [query, before] of Object.entries(MANUAL_BEFORE)) {
    const typo = query === "adress" || query === "pritnf";
    const cells = columns.map((c) => {
      const r = json.ranks.order[c][query];
      if (!r) return "–";
      return typo ? `${r.of} results` : r.at ? `${ordinal(r.at)} of ${r.of}` : `not in ${r.of}`;
    });
    const at = json.ranks.order[columns[0]]?.[query]?.at;
    rows.push([`\`${query}\``, ...cells, typo ? `${before} results` : ordinal(before),
      typo ? "" : verdict(at >= 1 && at <= before)]);
  }
  return `Manual pages' ranking (${file}, Chromium ${json.version}), captions only:\n\n` +
    tableText(["query", ...columns, "before full text (README)", "no worse"], rows);
}

function errorLines(label, rounds) {
  const errors = [...new Set(rounds.flatMap((r) => r?.errors ?? []))];
  return errors.length ? [`${label}: errors in the console: ${errors.slice(0, 3).join(" / ")}`] : [];
}

function notes(made, options, version, queries) {
  return `Chromium ${version}, headless, ${new Date().toISOString()}, load average ${loadAverage()} ` +
    `(2 cores shared with other builds: read the columns against each other). Site: ${made.source} ` +
    `(${made.pageCount} pages). ${made.builds.page.length} builds of each index, alternating; ${options.rounds} rounds of ` +
    `page load + first query + later query + first query again, each in a new browser context (empty cache), ` +
    `tools alternating, over loopback and from file://; "fresh" is round 1. Bytes over loopback are the files the ` +
    `server sent, from file:// the files of the page's script elements; gzip -6 sizes computed from the same ` +
    `files. Queries: first \`${queries.first}\`, later \`${queries.later}\`. Pagefind: its JavaScript API, the ` +
    `data (address, title, excerpt) of the first ${PAGEFIND_SHOWN} results loaded and shown; the page: its own ` +
    `results (50), timed ${made.fulltext ? "until its region says data-shown=\"<query>\" (excerpts shown)" :
      "to its results laid out (captions only: no full-text index was built)"}.`;
}

function loadAverage() {
  try {
    return fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
  } catch {
    return "unknown";
  }
}

// ---- Runs --------------------------------------------------------------------------------

async function docsRun(browser, options, version) {
  const questions = readQuestions();
  const queries = QUERIES.docs;
  const made = buildBoth(options, copyDocs(options));
  const places = await openPlaces(made);
  const speed = await speedRounds(browser, options, made, places, queries);
  const asked = { loopback: {}, disk: {} };
  const alone = {};
  for (const tool of ["page", "pagefind"]) {
    const fulltext = tool === "page" && made.fulltext;
    asked.loopback[tool] = await questionsPass(browser, tool, places.loopback[tool], questions, fulltext);
    asked.disk[tool] = await questionsPass(browser, tool, places.disk[tool], questions, fulltext);
    alone[tool] = await alonePass(browser, tool, places.loopback[tool], questions, fulltext);
  }
  closePlaces(places);
  const text = [docsTable(made, speed, asked, alone, questions, queries), "", notes(made, options, version, queries),
    "Ranks: the questions asked in this order in one page (after the timed queries), each asked again first in a " +
    `new page; Pagefind's ranks beyond ${PAGEFIND_SHOWN} are not looked up, the page's list is read through "Show more".`,
    ...errorLines("page over loopback", speed.loopback.page), ...errorLines("page from file://", speed.disk.page),
    ...errorLines("Pagefind from file://", speed.disk.pagefind)];
  return { text: text.join("\n"), figures: { made, speed, asked, alone } };
}

async function generatedRun(browser, options, version) {
  const queries = QUERIES.generated;
  const made = buildBoth({ ...options, builds: Math.min(options.builds, GENERATED_BUILDS) }, generateSite(options));
  const places = await openPlaces(made);
  const speed = await speedRounds(browser, options, made, places, queries);
  closePlaces(places);
  const text = [generatedTable(made, speed, queries), "", notes(made, options, version, queries),
    ...errorLines("page over loopback", speed.loopback.page), ...errorLines("page from file://", speed.disk.page)];
  return { text: text.join("\n"), figures: { made, speed } };
}

// The ranks alone, for work on relevance: on each site, each question set asked in one page
// per tool over loopback (and in the site's own search, where it works as shipped); a table
// per site, and each question whose page is not first with every tool's first ten.
async function relevanceRun(browser, options) {
  const names = options.sites ?? Object.keys(SITES);
  const lines = [];
  const figures = {};
  for (const name of names) {
    const site = { ...SITES[name] };
    if (name === "python") site.folder = options.site;
    if (!fs.existsSync(site.folder)) {
      if (options.sites) throw new Error(`${name}: no ${site.folder} (package ${site.package}: scripts/install-deps --bench)`);
      lines.push(`### ${name}: not installed (${site.folder}; package ${site.package}: scripts/install-deps --bench)`, "");
      continue;
    }
    const result = await relevanceOfSite(browser, options, name, site);
    lines.push(result.text, "");
    figures[name] = result.figures;
  }
  return { text: lines.join("\n").trimEnd(), figures };
}

async function relevanceOfSite(browser, options, name, site) {
  const made = buildBoth(options, copySite(options, name, site));
  const places = await openPlaces(made);
  const own = site.own ? OWN_SEARCHES[site.own] : null;
  const ownProblem = own ? own.check(made.sites.pagefind) : null;
  const tools = ["page", "pagefind", ...(own && !ownProblem ? ["own"] : [])];
  const label = { page: pageLabel(made), pagefind: "Pagefind", own: own?.name };
  const short = { page: "page", pagefind: "Pagefind", own: own?.name.replace(/'s search$/, "") };
  const sets = [];
  for (const file of [site.questions, site.heldOut]) {
    const questions = readQuestions(file);
    const asked = {};
    for (const tool of tools) {
      asked[tool] = tool === "own" ? await ownPass(browser, own, places.loopback.pagefind, questions) :
        await questionsPass(browser, tool, places.loopback[tool], questions, tool === "page" && made.fulltext);
      if (!asked[tool]) throw new Error(`${name}: ${label[tool]} did not open`);
    }
    sets.push({ file, questions, asked });
  }
  closePlaces(places);

  const cell = (results) => {
    const s = summary(results);
    return `${s.first} / ${s.top3} / ${s.top10}`;
  };
  const header = ["tool", ...sets.map((set, k) => `${k ? "held-out" : "questions"} (${set.questions.length}; ` +
    `${set.questions.filter((q) => q.debatable).length} debatable): 1st / top 3 / top 10`)];
  const rows = tools.map((tool) => [label[tool], ...sets.map((set) => cell(set.asked[tool]))]);
  const html = `${made.pageCount} pages, ${mb(made.htmlBytes)} of HTML`;
  const lines = [
    `### ${name}: ${site.title} (${site.package}), ${site.folder}${site.keep ? " (its own language's files)" : ""}: ${html}`,
    `pages declare: ${declaredLanguages(made.sites.pagefind)}`,
    `build (once, wall) and index on disk: page ${made.builds.page[0].toFixed(2)} s, ${mb(made.size.page.bytes)} in ` +
      `${made.size.page.files} files (${made.indexed.page} pages, ${made.pagesWithText} with their text); Pagefind ` +
      `${made.builds.pagefind[0].toFixed(2)} s, ${mb(made.size.pagefind.bytes)} in ${made.size.pagefind.files} files ` +
      `(${made.indexed.pagefind} pages indexed)`,
    "",
    tableText(header, rows),
    "",
  ];
  lines.push(own ? `${own.name}: ${ownProblem ?? `run as shipped (the site's own files), over loopback`}` :
    "the site has no search of its own");
  for (const set of sets) {
    lines.push(`${set.file}:`);
    set.questions.forEach((q, k) => {
      const page = set.asked.page[k];
      const ranks = tools.map((tool) => `${short[tool]} ${set.asked[tool][k].rank || "-"}`).join(", ");
      lines.push(`  ${page.rank === 1 ? " " : "*"} ${q.query} -> ${q.expected}: ${ranks}`);
      if (page.rank !== 1) for (const tool of tools) lines.push(`      ${short[tool]}: ${set.asked[tool][k].top.join(" ") || "(no results)"}`);
    });
    for (const tool of tools) {
      const errors = [...new Set(set.asked[tool].errors ?? [])];
      if (errors.length) lines.push(`  ${label[tool]}: errors in the console: ${errors.slice(0, 3).join(" / ")}`);
    }
  }
  if (options.temporary) for (const copy of Object.values(made.sites)) fs.rmSync(copy, { recursive: true, force: true });
  const figures = { made: { ...made, sites: undefined }, own: own ? { name: own.name, problem: ownProblem } : null,
    sets: sets.map((set) => ({ file: set.file, ...Object.fromEntries(tools.map((t) => [t, set.asked[t].map((r) =>
      ({ query: r.query, rank: r.rank, top: r.top }))])) })) };
  return { text: lines.join("\n"), figures };
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  if (!options.temporary) process.stderr.write(`sites in ${options.out}\n`);
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_FLAGS, headless: true });
  const version = browser.version();
  const results = {};
  const runs = { docs: options.relevanceOnly ? relevanceRun : docsRun, generated: generatedRun };
  for (const part of options.parts) {
    results[part] = await runs[part](browser, options, version);
    console.log(results[part].text + "\n");
  }
  await browser.close();
  if (options.manualRanking) console.log(manualTable(options.manualRanking));
  if (options.json) {
    fs.writeFileSync(options.json, JSON.stringify({ version, options,
      ...Object.fromEntries(Object.entries(results).map(([part, r]) => [part, r.figures])) }, null, 1));
  }
  if (options.temporary) fs.rmSync(options.out, { recursive: true, force: true });
}

main().catch((error) => {
  console.error(`site_search: ${error.stack || error}`);
  process.exit(1);
});
