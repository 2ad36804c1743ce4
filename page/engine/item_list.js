// The item list as the lines ahead of the engine wrote it: Keyword[0] the number of items,
// Keyword[i] the caption of item i (HTML), Address[i] its link. Everything else reads the list
// through these functions.

function itemCount() {
  var n = Number(Keyword[0]);
  return n > 0 ? Math.floor(n) : 0;
}

// Item i's caption as the list holds it: HTML, never null.
function captionOf(i) {
  return Keyword[i] == null ? "" : String(Keyword[i]);
}

var NUMERIC_REFERENCE = /&#(?:(\d{1,7})|[xX]([0-9a-fA-F]{1,6}));?/g;

// Item i's link as an HTML attribute would read it: the list keeps some characters of a link
// as numeric character references ("=" as &#61;).
function linkAddress(i) {
  var address = Address[i] == null ? "" : String(Address[i]);
  return address.indexOf("&#") < 0 ? address : address.replace(NUMERIC_REFERENCE, decodeEntity);
}
