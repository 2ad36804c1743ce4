// The item list as the lines ahead of the engine wrote it: Keyword[0] the number of items,
// Keyword[i] the caption of item i (HTML), Address[i] its link. Everything else reads the list
// through these functions.

function itemCount() {
  var n = Number(Keyword[0]);
  return n > 0 ? Math.floor(n) : 0;
}

// A caption is compared and shown up to CAPTION_LIMIT characters (HTML included), the rest
// cut off behind an ellipsis: room for any real caption, an image's data address among them,
// while one caption of megabytes cannot slow every search of the page down.
var CAPTION_LIMIT = 10000;

// Item i's caption as the list holds it, cut to CAPTION_LIMIT: HTML, never null.
function captionOf(i) {
  var caption = Keyword[i] == null ? "" : String(Keyword[i]);
  return caption.length <= CAPTION_LIMIT ? caption : caption.slice(0, CAPTION_LIMIT) + "\u2026";
}

var NUMERIC_REFERENCE = /&#(?:(\d{1,7})|[xX]([0-9a-fA-F]{1,6}));?/g;

// Item i's link as an HTML attribute would read it: the list keeps some characters of a link
// as numeric character references ("=" as &#61;).
function linkAddress(i) {
  var address = Address[i] == null ? "" : String(Address[i]);
  return address.indexOf("&#") < 0 ? address : address.replace(NUMERIC_REFERENCE, decodeEntity);
}
