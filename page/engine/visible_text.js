// The visible text of a caption's HTML, defined once: which elements hide their text and
// which break a line. Matching reads it from the caption's source with regular expressions
// made from these lists (visibleText); marking walks the parsed caption with the same lists
// (textNodesOf), so what a search finds is what it marks. Character references are decoded
// here too.

var HIDDEN_ELEMENTS = ["script", "style", "template", "noscript"];
var BREAKING_ELEMENTS = ["br", "p", "div", "li", "ul", "ol", "dl", "dt", "dd", "tr", "td", "th", "table",
  "h[1-6]", "hr", "img", "blockquote", "pre", "section", "article", "header", "footer", "nav", "aside"];

// None reaches over a line break, so captions folded together stay apart.
var HIDDEN_PARTS = new RegExp("<!--[^\\n]*?-->|<(" + HIDDEN_ELEMENTS.join("|") + ")\\b[^\\n]*?<\\/\\1\\s*>", "gi");
var TAG = /<[a-zA-Z/!?](?:[^>"'\n]|"[^"\n]*"|'[^'\n]*')*>/g;
var BREAKING_TAG = new RegExp("^<\\/?(" + BREAKING_ELEMENTS.join("|") + ")\\b", "i");
var HIDDEN_ELEMENT = new RegExp("^(" + HIDDEN_ELEMENTS.join("|") + ")$", "i");
var BREAKING_ELEMENT = new RegExp("^(" + BREAKING_ELEMENTS.join("|") + ")$", "i");
var ENTITY = /&(?:#(\d{1,7})|#[xX]([0-9a-fA-F]{1,6})|([a-zA-Z][a-zA-Z0-9]{0,31}));?/g;
var COMMON_ENTITIES = { amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: "\u00a0" };
var entityCache = {};
var entityDecoder = null;

function codePointText(n) {
  if (!(n > 0 && n <= 0x10ffff) || (n >= 0xd800 && n <= 0xdfff)) return "\ufffd";
  return String.fromCodePoint(n);
}

// Named entities beyond the common few are decoded once each by the browser itself, inside
// a textarea, whose content is never markup.
function namedEntity(whole, name) {
  if (COMMON_ENTITIES.hasOwnProperty(name)) return COMMON_ENTITIES[name];
  if (!entityCache.hasOwnProperty(name)) {
    if (!entityDecoder) entityDecoder = document.createElement("textarea");
    entityDecoder.innerHTML = "&" + name + ";";
    var text = entityDecoder.value;
    entityCache[name] = text === "&" + name + ";" ? null : text;
  }
  return entityCache[name] === null ? whole : entityCache[name];
}

function decodeEntity(whole, decimal, hex, name) {
  if (decimal) return codePointText(parseInt(decimal, 10));
  if (hex) return codePointText(parseInt(hex, 16));
  return namedEntity(whole, name);
}

// An entity of the visible text; a line break in it is a blank, as anywhere in HTML text.
function visibleEntity(whole, decimal, hex, name) {
  var text = decodeEntity(whole, decimal, hex, name);
  return text === "\n" ? " " : text;
}

// The visible text of caption HTML, read from its source.
function visibleText(html) {
  if (html.indexOf("<") >= 0) {
    html = html.replace(HIDDEN_PARTS, " ").replace(TAG, function (tag) {
      return BREAKING_TAG.test(tag) ? " " : "";
    });
  }
  if (html.indexOf("&") >= 0) html = html.replace(ENTITY, visibleEntity);
  return html;
}

// The visible text of a parsed caption: its text nodes, with their places in the joined text.
function textNodesOf(root) {
  var nodes = [], starts = [], text = "";
  (function walk(node) {
    for (var child = node.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === 3) {
        nodes.push(child);
        starts.push(text.length);
        text += child.data;
      } else if (child.nodeType === 1 && !HIDDEN_ELEMENT.test(child.nodeName)) {
        var breaking = BREAKING_ELEMENT.test(child.nodeName);
        if (breaking) text += " ";
        walk(child);
        if (breaking) text += " ";
      }
    }
  })(root);
  return { nodes: nodes, starts: starts, text: text };
}
