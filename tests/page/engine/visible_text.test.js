"use strict";
// The visible text of a caption's HTML, the links as the page opens them, and the marks.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine } = require("./engine_harness.js");

test("hidden elements, comments and tags give no text; breaking tags give a blank", () => {
  const engine = loadEngine([]);
  const cases = [
    ["plain", "plain"],
    ["<b>bo</b>ld", "bold"],
    ["one<br>two", "one two"],
    ["one<P class=x>two</p>", "one two "],
    ["a<script>x()</script>b", "a b"],
    ["a<noscript>no</noscript>b", "a b"],
    ["a<TEMPLATE>t</TEMPLATE>b<style>s{}</style>", "a b "],
    ["a<!-- note -->b", "a b"],
    ["<img src=x alt=\"a > b\">z", " z"],
    ["caf&eacute; &amp; &#65;&#x42; &bogus; &#0;", "caf\u00e9 & AB &bogus; \ufffd"],
    ["line&#10;break", "line break"],
  ];
  for (const [html, text] of cases) assert.equal(engine.visibleText(html), text, html);
});

test("a link's numeric character references are the characters themselves", () => {
  const engine = loadEngine([{ caption: "a", link: "page.php?id&#61;3&amp;x" }, { caption: "b", link: "" }]);
  assert.equal(engine.linkAddress(1), "page.php?id=3&amp;x");
  assert.equal(engine.linkAddress(2), "");
});

test("marks stand at word starts when the word starts a word anywhere, else everywhere", () => {
  const engine = loadEngine([]);
  const cases = [
    ["kick back", ["k"], [[0, 1]]],
    ["bike 10", ["k"], [[2, 3]]],
    ["Résumé writing", ["resume"], [[0, 6]]],
    ["東京タワー", ["タワー"], [[2, 5]]],
    ["red red", ["red", "re"], [[0, 3], [4, 7]]],
  ];
  for (const [text, needles, ranges] of cases) assert.deepEqual(engine.markedRanges(text, needles), ranges, text);
});
