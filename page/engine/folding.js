// Folding: a caption's visible text reduced for comparison. A folded text is " word word ... ":
// lower case, accents and compatibility forms removed, every run of spaces, punctuation and
// symbols turned into one blank, with a blank at both ends, so that " " + word finds a word
// start and word + " " a word end. Two ways give the same text: one pass over the character
// codes (foldCodes), and regular expressions (foldByExpressions) for text that the first
// cannot take, a lone surrogate. foldWithMap() folds a text for marking, remembering where
// each folded character came from.

var NON_ASCII = /[^\x00-\x7f]/;
// ASCII controls, punctuation and symbols; the blank stays as it is (replacing every blank
// costs more than the rest of the folding together), and so does the line break, which keeps
// captions apart when many are folded at once.
var ASCII_SEPARATORS = /[\x00-\x09\x0b-\x1f!-/:-@[-`{-\x7f]/g;
var LINE_BREAKS = /\n/g;
var DOUBLE_BLANKS = / {2,}/g;
var NON_ASCII_CHAR = /[\ud800-\udbff][\udc00-\udfff]|[^\x00-\x7f]/g;
// A class of combining marks alone, which the check for a letter and its mark in one class
// mistakes.
// eslint-disable-next-line no-misleading-character-class
var MARK = /^[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]$/;
var LETTER_FOLDS = { "\u00df": "ss", "\u00e6": "ae", "\u0153": "oe", "\u00f8": "o",
  "\u0111": "d", "\u0142": "l", "\u0131": "i", "\u0127": "h", "\u00fe": "th", "\u00f0": "d",
  "\u03c2": "\u03c3" };
var SEPARATOR = /^[\s\p{P}\p{S}\p{Z}\p{Cc}]$/u;
var INVISIBLE = /^\p{Cf}$/u;

// What a character beyond ASCII becomes once the text is decomposed and in lower case:
// accents vanish, a few letters are spelled out, separators become a blank. Worked out once
// per character.
var nonAsciiFolds = {};

function foldNonAscii(c) {
  var result = nonAsciiFolds[c];
  if (result === undefined) {
    if (MARK.test(c) || INVISIBLE.test(c)) result = "";
    else if (LETTER_FOLDS.hasOwnProperty(c)) result = LETTER_FOLDS[c];
    else if (SEPARATOR.test(c)) result = " ";
    else result = c;
    nonAsciiFolds[c] = result;
  }
  return result;
}

// Lower case, accents and compatibility forms removed, every separator a blank.
function reduce(s) {
  if (!NON_ASCII.test(s)) return s.toLowerCase().replace(ASCII_SEPARATORS, " ");
  return lowerDecomposed(s).replace(ASCII_SEPARATORS, " ").replace(NON_ASCII_CHAR, foldNonAscii);
}

// Text beyond ASCII with its compatibility forms and accents taken apart, in lower case. Korean
// syllables stay whole: taken apart into their letters (jamo), a syllable would no longer be one
// character of a pair (searchWordsOf), nor would its letters mean anything alone.
var HANGUL_SYLLABLE = /[\uac00-\ud7a3]/;
var NOT_HANGUL_SYLLABLES = /[^\uac00-\ud7a3]+/g;

function lowerDecomposed(s) {
  if (!HANGUL_SYLLABLE.test(s)) return s.normalize("NFKD").toLowerCase();
  return s.replace(NOT_HANGUL_SYLLABLES, function (other) { return other.normalize("NFKD"); }).toLowerCase();
}

function foldText(s) {
  var t = " " + reduce(s) + " ";
  if (t.indexOf("\n") >= 0) t = t.replace(LINE_BREAKS, " ");
  return t.indexOf("  ") < 0 ? t : t.replace(DOUBLE_BLANKS, " ");
}

// The folded texts of the lines of `lines`, joined by line breaks: folded at once, in one
// pass, or with the regular expressions where the text holds a lone surrogate.
function foldJoined(lines) {
  var quick = foldCodes(NON_ASCII.test(lines) ? lowerDecomposed(lines) : lines);
  return quick !== null ? quick : foldByExpressions(lines);
}

// foldJoined() with regular expressions, each run once over all the lines.
function foldByExpressions(lines) {
  var t = " " + reduce(lines).replace(LINE_BREAKS, " \n ") + " ";
  return t.indexOf("  ") < 0 ? t : t.replace(DOUBLE_BLANKS, " ");
}

// Decodes the folded character codes; the byte order is the machine's, which every browser
// of the floor runs little-endian.
var UTF16 = new TextDecoder("utf-16le");
var codeBuffer = new Uint16Array(1 << 16);  // kept between calls, for pieces

// What foldJoined() makes of `text` (decomposed and in lower case where it goes beyond ASCII),
// in one pass and several times as fast as the regular expressions: letters and digits in
// lower case, other characters as foldNonAscii() has them, every run of blanks and ASCII
// punctuation one blank, each line break between two blanks. Null for text with a lone
// surrogate, which the decoder would not keep.
function foldCodes(text) {
  var size = 3 * text.length + 2, out = size <= codeBuffer.length ? codeBuffer : new Uint16Array(size), n = 0;
  out[n++] = 0x20;
  for (var k = 0; k < text.length; k++) {
    var c = text.charCodeAt(k);
    if (c >= 0x61 && c <= 0x7a || c >= 0x30 && c <= 0x39) {
      out[n++] = c;
    } else if (c >= 0x41 && c <= 0x5a) {
      out[n++] = c + 0x20;
    } else if (c === 0x0a) {
      if (out[n - 1] !== 0x20) out[n++] = 0x20;
      out[n++] = 0x0a;
      out[n++] = 0x20;
    } else if (c < 0x80) {
      if (out[n - 1] !== 0x20) out[n++] = 0x20;
    } else {
      var pair = c >= 0xd800 && c <= 0xdbff && k + 1 < text.length && text.charCodeAt(k + 1) >= 0xdc00 && text.charCodeAt(k + 1) <= 0xdfff;
      if (!pair && c >= 0xd800 && c <= 0xdfff) return null;
      var folds = foldNonAscii(pair ? text.substr(k++, 2) : text.charAt(k));
      for (var f = 0; f < folds.length; f++) {
        if (folds.charCodeAt(f) !== 0x20) out[n++] = folds.charCodeAt(f);
        else if (out[n - 1] !== 0x20) out[n++] = 0x20;
      }
    }
  }
  if (out[n - 1] !== 0x20) out[n++] = 0x20;
  return UTF16.decode(out.subarray(0, n));
}

// The folded form of one character (a code point), blanks not merged.
function foldChar(c) {
  var code = c.charCodeAt(0);
  if (code < 0x80) {
    if (code >= 0x61 && code <= 0x7a || code >= 0x30 && code <= 0x39) return c;
    return code >= 0x41 && code <= 0x5a ? c.toLowerCase() : " ";
  }
  return reduce(c);
}

// Folds text character by character, remembering for each folded character the range of the
// text it came from.
function foldWithMap(text) {
  var out = " ", from = [-1], to = [-1];
  for (var p = 0; p < text.length;) {
    var code = text.charCodeAt(p);
    var size = code >= 0xd800 && code <= 0xdbff && p + 1 < text.length ? 2 : 1;
    var piece = foldChar(text.substr(p, size));
    for (var k = 0; k < piece.length; k++) {
      var c = piece.charAt(k);
      if (c === " " && out.charAt(out.length - 1) === " ") continue;
      out += c;
      from.push(p);
      to.push(p + size);
    }
    p += size;
  }
  if (out.charAt(out.length - 1) !== " ") {
    out += " ";
    from.push(-1);
    to.push(-1);
  }
  return { text: out, from: from, to: to };
}
