// The page around the results: the title and the button caption mended where the browser
// read index.html (which names no character set) as windows-1252, the engine's base style
// ahead of the page's style sheet, and the viewport that phones need.

var CP1252_HIGH = "\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f" +
  "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";

function readAgainAsUtf8(text) {
  if (!NON_ASCII.test(text)) return text;
  var bytes = new Uint8Array(text.length);
  for (var k = 0; k < text.length; k++) {
    var code = text.charCodeAt(k);
    if (code >= 0x80 && code < 0xa0 || code > 0xff) {
      var high = CP1252_HIGH.indexOf(text.charAt(k));
      if (high < 0) return text;
      code = 0x80 + high;
    }
    bytes[k] = code;
  }
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (e) {
    return text;
  }
}

function pageReadAsWindows1252() {
  var charset = document.characterSet.toLowerCase();
  return charset === "windows-1252" || charset === "iso-8859-1";
}

function mendTitle() {
  if (pageReadAsWindows1252()) document.title = readAgainAsUtf8(document.title);
}

function mendButton(button) {
  if (button && pageReadAsWindows1252()) button.value = readAgainAsUtf8(button.value);
}

// The respelled word's link in the count line takes the colour of the text around it, underlined,
// unless the style sheet gives it one: a browser's own link blue is hard to read on dark styles.
var BASE_STYLE =
  ".tv-typed{color:inherit;text-decoration:underline}" +
  ".tv-results{max-width:100%;overflow-wrap:anywhere;word-wrap:break-word}" +
  ".tv-results img,.tv-results video,.tv-results iframe{max-width:100%;height:auto}" +
  ".tv-list{list-style:none;margin:0;padding:0}" +
  ".tv-more[hidden]{display:none}";

// Defaults that any style sheet overrides: they go ahead of the page's own style sheet.
function addBaseStyle() {
  var style = document.createElement("style");
  style.id = "tolvane-base";
  style.appendChild(document.createTextNode(BASE_STYLE));
  var head = document.head;
  if (head) head.insertBefore(style, head.firstChild);
}

// Phones lay out a page without a viewport declaration about 980 pixels wide and shrink it.
function addViewport() {
  var head = document.head;
  if (!head || document.querySelector("meta[name=viewport]")) return;
  var viewport = document.createElement("meta");
  viewport.setAttribute("name", "viewport");
  viewport.setAttribute("content", "width=device-width, initial-scale=1");
  head.appendChild(viewport);
}
