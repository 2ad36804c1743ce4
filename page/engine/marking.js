// Marking: where the query's words stand in a caption's visible text, as ranges to put in
// <mark>. Marks are placed in the caption's text nodes after the browser parsed the caption,
// so a tag or an attribute is never touched and no HTML is ever built from the query.

// Where `needle` stands in folded text `t`: at word starts only, when it starts a word
// somewhere and is not written without spaces; else everywhere. A search for "e" marks the
// words starting with it, not every letter e of the caption.
// startsWordAt(t, at) tells whether a word of t starts at `at`.
function needlePlaces(t, needle, startsWordAt) {
  var places = [], atStarts = false, at;
  if (!UNSPACED_SCRIPT.test(needle)) {
    for (at = t.indexOf(needle); at >= 0 && !atStarts; at = t.indexOf(needle, at + 1)) atStarts = startsWordAt(t, at);
  }
  for (at = t.indexOf(needle); at >= 0; at = t.indexOf(needle, at + needle.length)) {
    if (!atStarts || startsWordAt(t, at)) places.push(at);
  }
  return places;
}

function afterBlank(t, at) {
  return t.charAt(at - 1) === " ";
}

// Ranges [start, end) of the visible text to mark, sorted and merged.
function markedRanges(visible, needles) {
  var plain = !NON_ASCII.test(visible) && needles.every(function (needle) { return !needle || LETTERS_AND_DIGITS.test(needle); });
  var ranges = plain ? asciiRanges(visible, needles) : foldedRanges(visible, needles);
  ranges.sort(function (a, b) { return a[0] - b[0]; });
  var merged = [];
  ranges.forEach(function (r) {
    var top = merged[merged.length - 1];
    if (top && r[0] <= top[1]) top[1] = Math.max(top[1], r[1]);
    else merged.push([r[0], r[1]]);
  });
  return merged;
}

function foldedRanges(visible, needles) {
  var map = foldWithMap(visible);
  var ranges = [];
  needles.forEach(function (needle) {
    if (!needle) return;
    needlePlaces(map.text, needle, afterBlank).forEach(function (at) {
      var first = at, last = at + needle.length - 1;
      while (first <= last && map.from[first] < 0) first++;
      while (last >= first && map.to[last] < 0) last--;
      if (first <= last) ranges.push([map.from[first], map.to[last]]);
    });
  });
  return ranges;
}

var LETTERS_AND_DIGITS = /^[a-z0-9]+$/;

// The ranges of ASCII text where needles of letters and digits stand, as needlePlaces() finds
// them in the folded text: folding ASCII only lowers the case and turns everything else into
// blanks, so the places are those in the text in lower case, and a word starts where no
// letter or digit comes before.
function asciiRanges(text, needles) {
  var lower = text.toLowerCase(), ranges = [];
  needles.forEach(function (needle) {
    if (!needle) return;
    needlePlaces(lower, needle, afterNoLetterOrDigit).forEach(function (at) { ranges.push([at, at + needle.length]); });
  });
  return ranges;
}

function afterNoLetterOrDigit(lower, at) {
  var c = at > 0 ? lower.charCodeAt(at - 1) : 0x20;
  return !(c >= 0x61 && c <= 0x7a || c >= 0x30 && c <= 0x39);
}

// `text` as text nodes, with the ranges in marks.
function markedText(text, ranges) {
  var fragment = document.createDocumentFragment(), cursor = 0;
  ranges.forEach(function (r) {
    if (r[0] > cursor) fragment.appendChild(document.createTextNode(text.slice(cursor, r[0])));
    var mark = document.createElement("mark");
    mark.appendChild(document.createTextNode(text.slice(r[0], r[1])));
    fragment.appendChild(mark);
    cursor = r[1];
  });
  if (cursor < text.length) fragment.appendChild(document.createTextNode(text.slice(cursor)));
  return fragment;
}

function markTextNode(node, start, ranges) {
  var end = start + node.data.length, inside = [];
  ranges.forEach(function (r) {
    var a = Math.max(r[0], start) - start, b = Math.min(r[1], end) - start;
    if (a < b) inside.push([a, b]);
  });
  if (inside.length) node.parentNode.replaceChild(markedText(node.data, inside), node);
}

function highlight(root, needles) {
  var found = textNodesOf(root);
  var ranges = resultHooks.markedRanges(found.text, needles);
  if (!ranges.length) return;
  for (var n = 0; n < found.nodes.length; n++) markTextNode(found.nodes[n], found.starts[n], ranges);
}
