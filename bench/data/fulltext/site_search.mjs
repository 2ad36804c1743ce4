// The generated search page against Pagefind on a real documentation site (Debian's Python
// documentation), in Debian's Chromium, headless, driven with playwright-core. See
// site_search.bench.sh for what is measured; this file does the work.
//
// Usage (site_search.bench.sh sets up and calls this):
//   node site_search.mjs --tolvane-build PATH --data DIR --pagefind PATH
//       [--site DIR] [--rounds N] [--builds N] [--out DIR] [--json FILE]
// --site is the documentation's folder (default /usr/share/doc/python3.11/html); it is copied
// twice into --out (by default a new folder in /tmp, removed at the end) and never written to.
// --rounds: page loads with a first and a later query, for each tool (default 6; round 1 is
// the fresh one). --builds: builds of each index (default 4; the first is the fresh one).
import { chromium } from "playwright-core";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync"];
const PAGE_FOLDER = "Tolvane Project";
const PAGEFIND_PAGE = "pagefind-search.html";
// Pagefind: the results whose data (address, title, excerpt) is loaded and shown. Its own UI
// shows 5 at first; 10 here, since relevance is counted in the top 10.
const PAGEFIND_SHOWN = 10;
// The first query after a load and a later one, each with words of their own.
const FIRST_QUERY = "subprocess run";
const LATER_QUERY = "list comprehension";

function parseArguments(argv) {
  const options = { site: "/usr/share/doc/python3.11/html", rounds: 6, builds: 4, out: null, json: null };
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
      case "--rounds": options.rounds = Math.max(2, Number(value())); break;
      case "--builds": options.builds = Math.max(1, Number(value())); break;
      case "--out": options.out = value(); break;
      case "--json": options.json = value(); break;
      default: throw new Error(`unknown argument ${argv[k]}`);
    }
  }
  if (!options.tolvaneBuild || !options.data || !options.pagefind) {
    throw new Error("--tolvane-build, --data and --pagefind are needed");
  }
  // A folder of our own is removed at the end; one given with --out is kept.
  options.temporary = !options.out;
  options.out ??= fs.mkdtempSync("/tmp/tolvane-fulltext-bench-");
  fs.mkdirSync(options.out, { recursive: true });
  return options;
}

function readQuestions() {
  const questions = [];
  for (const line of fs.readFileSync(path.join(here, "questions.txt"), "utf8").split("\n")) {
    if (!line.trim() || line.startsWith("#")) continue;
    const [query, expected, why] = line.split(" | ").map((s) => s.trim());
    if (!query || !expected || !why) throw new Error(`questions.txt: bad line: ${line}`);
    questions.push({ query, expected, why });
  }
  return questions;
}

// ---- Building ----------------------------------------------------------------------------

function filesBelow(folder) {
  const out = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) out.push(...filesBelow(full));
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

// Two copies of the site (one for each tool, so neither indexes the other's files), each
// index built `builds` times, the tools alternating; the output folder is removed before each
// build so that each does the same work.
function buildBoth(options) {
  const sites = { page: path.join(options.out, "site-page"), pagefind: path.join(options.out, "site-pagefind") };
  for (const site of Object.values(sites)) {
    fs.rmSync(site, { recursive: true, force: true });
    execFileSync("cp", ["-rL", options.site, site]);
  }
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
  const engine = fs.readFileSync(path.join(sites.page, PAGE_FOLDER, "engine.js"), "utf8");
  const items = /^Keyword \[0\] = (\d+)$/m.exec(engine) ?? [null, NaN];
  fs.writeFileSync(path.join(sites.pagefind, PAGEFIND_PAGE), PAGEFIND_HTML);
  return {
    sites, pageCount: pages.length, htmlBytes: html, builds,
    size: { page: sizeOf(path.join(sites.page, PAGE_FOLDER)), pagefind: sizeOf(path.join(sites.pagefind, "pagefind")) },
    indexed: { page: Number(items[1]), pagefind: indexed ? Number(indexed[1]) : NaN },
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
    excerpts: shown.filter((d) => d.excerpt).length };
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

// ---- In the browser ----------------------------------------------------------------------

// Each tool: how to open it, wait until it can be searched, search and read the results
// (addresses as paths below the site's folder, best first).
const TOOLS = {
  page: {
    url: (base) => `${base}/${encodeURIComponent(PAGE_FOLDER)}/index.html`,
    // The page is ready to search once the results region exists; its work ahead is done when
    // the region says data-ready="true".
    async ready(page) {
      await page.waitForSelector("#tolvane-results[data-ready=\"true\"]", { state: "attached", timeout: 60000 });
      return null;
    },
    search: (page, query) => page.evaluate((query) => {
      const field = document.forms.form1.sub;
      field.value = query;
      const start = performance.now();
      dolt();
      void document.body.offsetHeight;
      const ms = performance.now() - start;
      const status = document.querySelector("p.tv-status").textContent;
      const count = /([\d,]+) results?/.exec(status);
      return { ms, count: count ? Number(count[1].replace(/,/g, "")) : document.querySelectorAll("a.tv-link").length,
        excerpts: 0 };
    }, query),
    // Every result, in order, clicking "Show more" until the list is whole.
    ranked: (page, query) => page.evaluate((query) => {
      document.forms.form1.sub.value = query;
      dolt();
      const more = document.querySelector("button.tv-more");
      while (more && !more.hidden) more.click();
      return [...document.querySelectorAll("a.tv-link")].map((a) => a.href);
    }, query),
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
  return p.replace(/^\/+/, "");
}

async function openTool(browser, tool, base, errors) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on("pageerror", (e) => errors.push(String(e.message ?? e).split("\n")[0]));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text().split("\n")[0]); });
  // Notes when the page's results region says data-ready="true" (Pagefind's page notes its own).
  await page.addInitScript(() => {
    new MutationObserver((changes, observer) => {
      if (document.querySelector("#tolvane-results[data-ready=true]")) {
        window.readyAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-ready"] });
  });
  const start = Date.now();
  await page.goto(TOOLS[tool].url(base), { waitUntil: "load", timeout: 60000 });
  const failure = await TOOLS[tool].ready(page);
  const readyMs = await page.evaluate(() => window.readyAt ?? NaN);
  return { context, page, failure, readyMs, wallMs: Date.now() - start };
}

// One round of one tool over loopback: load (bytes of start-up), the first query (cold; its
// bytes), a later query with other words (its bytes), the first query again (warm).
async function loopbackRound(browser, tool, server) {
  server.served.length = 0;
  const errors = [];
  const opened = await openTool(browser, tool, server.origin, errors);
  if (opened.failure) throw new Error(`${tool} failed over loopback: ${opened.failure}`);
  const startup = server.served.splice(0);
  const first = await TOOLS[tool].search(opened.page, FIRST_QUERY);
  const firstFiles = server.served.splice(0);
  const later = await TOOLS[tool].search(opened.page, LATER_QUERY);
  const laterFiles = server.served.splice(0);
  const again = await TOOLS[tool].search(opened.page, FIRST_QUERY);
  await opened.context.close();
  return { readyMs: opened.readyMs, startup: bytesOf(startup), first: { ...first, bytes: bytesOf(firstFiles) },
    later: { ...later, bytes: bytesOf(laterFiles) }, again, errors };
}

// The questions in one page: each new query (its words loaded for the first time), then all
// again (loaded), and the rank of the expected page.
async function questionsPass(browser, tool, server, questions) {
  const errors = [], base = server.origin;
  const opened = await openTool(browser, tool, base, errors);
  if (opened.failure) throw new Error(`${tool} failed: ${opened.failure}`);
  server.served.length = 0;
  const out = [];
  for (const q of questions) {
    const fresh = await TOOLS[tool].search(opened.page, q.query);
    const ranked = (await TOOLS[tool].ranked(opened.page, q.query)).map((href) => relative(href, base));
    out.push({ query: q.query, fresh, rank: ranked.indexOf(q.expected) + 1, top: ranked.slice(0, 3) });
  }
  for (const [k, q] of questions.entries()) {
    out[k].loaded = [];
    for (let r = 0; r < 3; r++) out[k].loaded.push((await TOOLS[tool].search(opened.page, q.query)).ms);
  }
  out.bytes = bytesOf(server.served.splice(0));
  await opened.context.close();
  return out;
}

// Each question asked first in a page of its own (a new browser context): the rank of the
// expected page, to compare with the rank in the one page that asked the others before.
async function alonePass(browser, tool, server, questions) {
  const ranks = [];
  for (const q of questions) {
    const opened = await openTool(browser, tool, server.origin, []);
    const ranked = (await TOOLS[tool].ranked(opened.page, q.query)).map((href) => relative(href, server.origin));
    ranks.push(ranked.indexOf(q.expected) + 1);
    await opened.context.close();
  }
  return ranks;
}

// From file://: whether the tool loads and answers: the first query (timed, then again), then
// every question, whose result counts must be those found over loopback.
async function fromDisk(browser, tool, site, questions, overLoopback) {
  const errors = [];
  const base = pathToFileURL(site).href.replace(/\/$/, "");
  const opened = await openTool(browser, tool, base, errors);
  let result;
  if (opened.failure) result = { works: false, failure: opened.failure };
  else {
    const first = await TOOLS[tool].search(opened.page, FIRST_QUERY);
    const again = await TOOLS[tool].search(opened.page, FIRST_QUERY);
    const differing = [];
    for (const [k, q] of questions.entries()) {
      const counted = (await TOOLS[tool].search(opened.page, q.query)).count;
      if (counted !== overLoopback[k].fresh.count) differing.push(q.query);
    }
    result = { works: differing.length === 0, differing, first, again, readyMs: opened.readyMs,
      failure: differing.length ? `other result counts for ${differing.join(", ")}` : null };
  }
  await opened.context.close();
  return { ...result, errors };
}

// ---- The table ---------------------------------------------------------------------------

function percentile(values, p) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
}
const median = (values) => percentile(values, 0.5);
const ms = (v) => (Number.isFinite(v) ? (v >= 100 ? v.toFixed(0) : v.toFixed(1)) : "–");
const kb = (bytes) => (bytes === 0 ? "0" : (bytes >= 10000 ? (bytes / 1000).toFixed(0) : (bytes / 1000).toFixed(1)) + " KB");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const ordinal = (n) => n + (n % 100 >= 11 && n % 100 <= 13 ? "th" : ["th", "st", "nd", "rd"][n % 10] ?? "th");

function summary(results) {
  const count = (f) => results.filter(f).length;
  return { first: count((r) => r.rank === 1), top3: count((r) => r.rank >= 1 && r.rank <= 3),
    top10: count((r) => r.rank >= 1 && r.rank <= 10), none: count((r) => r.rank === 0 || r.rank > 10) };
}

function table(made, speed, asked, alone, disk, questions, version, options) {
  const tools = ["page", "pagefind"];
  const warmRounds = (tool) => speed[tool].slice(1);
  const row = (what, f, target) => `| ${what} | ${tools.map((t) => f(t)).join(" | ")} | ${target} |`;
  const build = (t) => made.builds[t];
  const sums = { page: summary(asked.page), pagefind: summary(asked.pagefind) };
  const bytesCell = (b) => `${kb(b.raw)} (${kb(b.gzip)}), ${b.files} files`;
  const sumBytes = (a, b) => ({ raw: a.raw + b.raw, gzip: a.gzip + b.gzip, files: a.files + b.files });
  const firstTotal = (t) => sumBytes(speed[t][0].startup, speed[t][0].first.bytes);
  const lines = [];
  lines.push(`| ${made.pageCount} pages, ${mb(made.htmlBytes)} of HTML | Tolvane page (today: captions) | Pagefind | target (full text) |`);
  lines.push("|---|---|---|---|");
  lines.push(row("pages in the index", (t) => String(made.indexed[t]), ""));
  lines.push(row("index on disk (files written)", (t) => `${mb(made.size[t].bytes)} (${made.size[t].files})`,
    "page ≤ ½ Pagefind's"));
  lines.push(row("build / index time, s: fresh (later median)", (t) =>
    `${build(t)[0].toFixed(2)} (${build(t).length > 1 ? median(build(t).slice(1)).toFixed(2) : "–"})`, "page ≤ ½ Pagefind's"));
  lines.push(row("**over loopback (127.0.0.1, no compression)**", () => "", ""));
  lines.push(row("bytes loaded by a first query, from the page's load: raw (gzip)", (t) => bytesCell(firstTotal(t)),
    "gzip: page ≤ ½ Pagefind's"));
  lines.push(row("  of which before the query (start-up)", (t) => bytesCell(speed[t][0].startup), ""));
  lines.push(row(`bytes loaded by a later query (\`${LATER_QUERY}\`)`, (t) => bytesCell(speed[t][0].later.bytes), ""));
  lines.push(row(`bytes loaded by all ${questions.length} questions in one page, after start-up`, (t) =>
    bytesCell(asked[t].bytes), ""));
  lines.push(row("ready to search, ms from navigation start: fresh round (later median)", (t) =>
    `${ms(speed[t][0].readyMs)} (${ms(median(warmRounds(t).map((r) => r.readyMs)))})`, ""));
  lines.push(row(`first query after load (\`${FIRST_QUERY}\`) to results shown, ms: fresh round`,
    (t) => ms(speed[t][0].first.ms), "page ≤ ¼ Pagefind's"));
  lines.push(row("  later rounds, median (new browser context each)", (t) => ms(median(warmRounds(t).map((r) => r.first.ms))), ""));
  lines.push(row("a later query with new words, ms: median (p95) over the questions", (t) =>
    `${ms(median(asked[t].map((r) => r.fresh.ms)))} (${ms(percentile(asked[t].map((r) => r.fresh.ms), 0.95))})`, ""));
  lines.push(row("a query once its pieces are loaded, ms: median (p95)", (t) => {
    const all = asked[t].flatMap((r) => r.loaded);
    return `${ms(median(all))} (${ms(percentile(all, 0.95))})`;
  }, "p95 < 16"));
  lines.push(row("results shown with an excerpt", (t) => t === "page" ? "none (captions only)" :
    `${speed[t][0].first.excerpts} of ${Math.min(PAGEFIND_SHOWN, speed[t][0].first.count)} shown`, "every result"));
  lines.push(row("**from file://**", () => "", ""));
  lines.push(row("works", (t) => disk[t].works ? `yes (the ${questions.length} questions: the same results counts as over loopback)` :
    `**no**: ${(disk[t].failure ?? "").replace(/file:\/\/\S+/g, "file://…")}`, "yes"));
  lines.push(row("first query after load, ms (again)", (t) => disk[t].works ?
    `${ms(disk[t].first.ms)} (${ms(disk[t].again.ms)})` : "–", ""));
  lines.push(row(`**relevance, ${questions.length} questions** (questions.txt)`, () => "", ""));
  lines.push(row("expected page 1st", (t) => String(sums[t].first), ""));
  lines.push(row("in the top 3", (t) => String(sums[t].top3), "page > Pagefind's"));
  lines.push(row("in the top 10", (t) => String(sums[t].top10), `all ${questions.length}`));
  lines.push(row("not in the top 10 (or not found)", (t) => String(sums[t].none), "0"));
  lines.push(row("no results at all", (t) => String(asked[t].filter((r) => r.fresh.count === 0).length), ""));
  lines.push(row("1st / top 3 / top 10, each question asked first in a new page", (t) => {
    const s = summary(alone[t].map((rank) => ({ rank })));
    return `${s.first} / ${s.top3} / ${s.top10}`;
  }, ""));
  lines.push(row("questions whose rank differs when asked first in a new page", (t) =>
    String(questions.filter((q, k) => alone[t][k] !== asked[t][k].rank).length), "0"));
  lines.push("");
  lines.push(`| question | expected page | Tolvane page: rank (results found) | Pagefind: rank (results found) |`);
  lines.push("|---|---|---|---|");
  for (const [k, q] of questions.entries()) {
    const cell = (t) => {
      const r = asked[t][k];
      if (r.rank === 0) {
        if (r.fresh.count === 0) return "no results (0)";
        return `${t === "pagefind" && r.fresh.count > PAGEFIND_SHOWN ? "not in top " + PAGEFIND_SHOWN : "not found"} (${r.fresh.count})`;
      }
      return `${r.rank === 1 ? "**1st**" : ordinal(r.rank)} (${r.fresh.count})`;
    };
    const both = (t) => cell(t) + (alone[t][k] !== asked[t][k].rank ?
      `; asked first in a new page: ${alone[t][k] ? ordinal(alone[t][k]) : "not in top 10"}` : "");
    lines.push(`| \`${q.query}\` | ${q.expected} | ${both("page")} | ${both("pagefind")} |`);
  }
  lines.push("");
  lines.push(`Chromium ${version}, headless, ${new Date().toISOString()}. Site: ${options.site} copied ` +
    `(${made.pageCount} pages). ${options.builds} builds of each index, alternating; ${options.rounds} rounds of ` +
    `page load + first query + later query, each in a new browser context (empty cache), tools alternating; ` +
    `round 1 is the fresh one (the first pages this Chromium opens: the page first, then Pagefind). Bytes are the files the loopback server sent ` +
    `(every load from an empty cache), with their gzip -6 sizes computed. Pagefind: its JavaScript API, the ` +
    `data (address, title, excerpt) of the first ${PAGEFIND_SHOWN} results loaded and shown; the page: ` +
    `its own results (50, captions only). Pagefind ranks beyond ${PAGEFIND_SHOWN} are not looked up. ` +
    `Ranks: the questions asked in this order in one page (after the timed queries), and each asked again ` +
    `first in a new page.`);
  return lines.join("\n");
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const questions = readQuestions();
  const made = buildBoth(options);
  if (!options.temporary) process.stderr.write(`sites in ${options.out}\n`);
  const servers = { page: await serve(made.sites.page), pagefind: await serve(made.sites.pagefind) };
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_FLAGS, headless: true });
  const version = browser.version();
  const speed = { page: [], pagefind: [] };
  for (let round = 0; round < options.rounds; round++) {
    for (const tool of round % 2 ? ["pagefind", "page"] : ["page", "pagefind"]) {
      speed[tool].push(await loopbackRound(browser, tool, servers[tool]));
    }
  }
  const asked = {};
  for (const tool of ["page", "pagefind"]) {
    asked[tool] = await questionsPass(browser, tool, servers[tool], questions);
  }
  const alone = {};
  for (const tool of ["page", "pagefind"]) alone[tool] = await alonePass(browser, tool, servers[tool], questions);
  const disk = {};
  for (const tool of ["page", "pagefind"]) {
    disk[tool] = await fromDisk(browser, tool, made.sites[tool], questions, asked[tool]);
  }
  await browser.close();
  for (const server of Object.values(servers)) server.http.close();
  console.log(table(made, speed, asked, alone, disk, questions, version, options));
  for (const tool of ["page", "pagefind"]) {
    const errors = [...new Set(disk[tool].errors)];
    if (errors.length) console.log(`\n${tool} from file://, errors in the console: ${errors.slice(0, 3).join(" / ")}`);
  }
  if (options.json) fs.writeFileSync(options.json, JSON.stringify({ version, options, made, speed, asked, alone, disk }, null, 1));
  if (options.temporary) fs.rmSync(options.out, { recursive: true, force: true });
}

main().catch((error) => {
  console.error(`site_search: ${error.stack || error}`);
  process.exit(1);
});
