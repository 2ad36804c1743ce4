"use strict";
// Folding: what a caption's text becomes for comparison, and the two ways of folding agreeing.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine, seeded } = require("./engine_harness.js");

const engine = loadEngine([]);

test("folds case, accents, ligatures, compatibility forms and separators", () => {
  const cases = [
    ["Hello, World!", " hello world "],
    ["Résumé  Café", " resume cafe "],
    ["Straße Æsir œuvre Øre", " strasse aesir oeuvre ore "],
    ["ﬁnance ① Ｆｕｌｌ", " finance 1 full "],        // compatibility forms
    ["ΣΊΣΥΦΟΣ", " σισυφοσ "],                         // final sigma folds with sigma
    ["東京タワー", " 東京タワー "],                      // no spaces: kept as they are
    ["soft\u00adhyphen zero\u200bwidth", " softhyphen zerowidth "],
    ["emoji 😀 here", " emoji here "],                 // a symbol, like punctuation
    ["a--b__c", " a b c "],
    ["", " "],
  ];
  for (const [text, folded] of cases) assert.equal(engine.foldText(text), folded, text);
});

test("keeps captions apart when many are folded at once", () => {
  assert.equal(engine.foldJoined("One!\nTwo\n\nFour"), " one \n two \n \n four ");
});

test("a lone surrogate is folded by the regular expressions", () => {
  assert.equal(engine.foldJoined("a\ud800b"), engine.foldByExpressions("a\ud800b"));
  assert.equal(engine.foldJoined("x\udc00"), " x\udc00 ");
});

// Characters that fold in every way: letters with marks, ligatures, symbols, CJK, emoji,
// controls, punctuation and lone surrogates.
const ALPHABET = [..."aZ9 -.,;\n\t\u00e9\u00c9\u00df\u00e6\u0153\u00f8\u0131\u03a3\u03c2\ufb01\u2460\uff21" +
  "\u0301\u200b\u00ad\u3000\u6771\u30bf\u00a0\u2014\u00bf"].concat(["\ud83d\ude00", "\ud800", "\udfff"]);

function randomText(random, length) {
  let text = "";
  for (let k = 0; k < length; k++) text += ALPHABET[Math.floor(random() * ALPHABET.length)];
  return text;
}

test("the one-pass folding and the regular expressions agree on random text", () => {
  const random = seeded(7);
  for (let k = 0; k < 20000; k++) {
    const text = randomText(random, 1 + Math.floor(random() * 12));
    assert.equal(engine.foldJoined(text), engine.foldByExpressions(text), JSON.stringify(text));
  }
});
