"use strict";
// Lints the page engine's sources with ESLint as the build joins them: header.js, then the
// other parts inside one closure, once as the caption engine and once with the full-text parts.
// Joined, a name that one file uses and another declares is known, and a name that nothing uses,
// or that two files declare, is found; each problem is told at its own file and line. Then the
// tests' own files, as they are.
//   node lint_engine.js <eslint>
// Debian's eslint finds its modules through NODE_PATH, which a `node` of another origin lacks.

const fs = require("node:fs");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const ROOT = path.join(__dirname, "..", "..");
const ENGINE = path.join(ROOT, "page", "engine");
const FULL_TEXT = path.join(ENGINE, "fulltext");
const NODE_PATH = ["/usr/share/nodejs", process.env.NODE_PATH].filter(Boolean).join(path.delimiter);

function partsOf(folder) {
  return fs.readFileSync(path.join(folder, "parts.txt"), "utf8").split("\n")
    .map((line) => line.trim()).filter((line) => line && !line.startsWith("#"))
    .map((name) => path.join(folder, name));
}

// The joined text, and for each of its lines the file and line it came from.
function joined(files) {
  const lines = [], origins = [];
  const add = (text, file) => text.split("\n").forEach((line, k) => {
    lines.push(line);
    origins.push({ file, line: k + 1 });
  });
  add(fs.readFileSync(files[0], "utf8"), files[0]);
  add("(function () {", null);
  files.slice(1).forEach((file) => add(fs.readFileSync(file, "utf8"), file));
  add("})();", null);
  return { text: lines.join("\n"), origins };
}

function eslint(command, args, input) {
  const run = spawnSync(command, args, { cwd: ROOT, input, encoding: "utf8", env: { ...process.env, NODE_PATH } });
  if (run.error) throw run.error;
  return run;
}

// The problems of one assembly of the engine, each as "file:line:column message (rule)".
function problemsOf(command, files, name) {
  const { text, origins } = joined(files);
  const run = eslint(command, ["--stdin", "--stdin-filename", path.join(ENGINE, name), "--format", "json"], text);
  if (!run.stdout) throw new Error(run.stderr);
  return JSON.parse(run.stdout).flatMap((result) => result.messages).map((m) => {
    const origin = origins[m.line - 1] || { file: null, line: m.line };
    return path.relative(ROOT, origin.file || "(joined)") + ":" + origin.line + ":" + m.column + " " + m.message +
      " (" + (m.ruleId || "parse") + ")";
  });
}

function main(command) {
  const caption = partsOf(ENGINE);
  const fullText = caption.slice(0, -1).concat(partsOf(FULL_TEXT), caption.slice(-1));
  const problems = new Set(problemsOf(command, caption, "engine.js").concat(problemsOf(command, fullText, "fulltext.js")));
  problems.forEach((problem) => console.error(problem));
  // The scripts that the C++ tests run in Node share the tests' rules.
  const support = fs.readdirSync(path.join(ROOT, "tests", "support")).filter((name) => name.endsWith(".js"))
    .map((name) => path.join(ROOT, "tests", "support", name));
  const tests = [eslint(command, [path.join(ROOT, "tests", "page")]),
    eslint(command, ["--no-eslintrc", "--config", path.join(ROOT, "tests", "page", ".eslintrc.json")].concat(support))];
  tests.forEach((run) => {
    process.stdout.write(run.stdout);
    process.stderr.write(run.stderr);
  });
  if (problems.size || tests.some((run) => run.status !== 0)) process.exit(1);
  console.log("The page engine and its tests pass ESLint.");
}

main(process.argv[2] || "eslint");
