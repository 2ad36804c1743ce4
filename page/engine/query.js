// Queries: what a visitor typed, as a plan of groups that must all occur and groups that must
// not. A group is one folded word, or several that must stand together: a "quoted phrase", or
// a word with punctuation inside such as e-mail. Such a phrase must start at a word start,
// unless it starts in a script written without spaces (Chinese, Japanese, Thai...), where any
// place can start a word. A word in quotes is taken exactly as typed; -word leaves out what
// it finds.

var QUERY_PARTS = /(-?)["\u201c\u201d\u201e\u00ab\u00bb]([^"\u201c\u201d\u201e\u00ab\u00bb]*)["\u201c\u201d\u201e\u00ab\u00bb]?|(\S+)/g;
var UNSPACED_SCRIPT = /^[\u0e00-\u0eff\u1000-\u109f\u1780-\u17ff\u2e80-\u2fdf\u3040-\u30ff\u3100-\u31ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7a3\uf900-\ufaff\uff66-\uff9f\ud840-\ud8bf]/;

// `span` is where the group stands in the raw query: [start, end).
function makeGroup(text, quoted, span) {
  var s = foldText(text).replace(/^ | $/g, "");
  if (!s) return null;
  var single = s.indexOf(" ") < 0;
  return { text: s, whole: " " + s + " ", start: " " + s, single: single, quoted: quoted,
    find: single || UNSPACED_SCRIPT.test(s) ? s : " " + s, span: span, weight: 1 };
}

// A plan's groups as one phrase, and each group with the next one as a phrase.
function withPhrases(plan) {
  var groups = plan.groups;
  plan.phrase = "";
  plan.pairs = [];
  if (groups.length > 1) {
    plan.phrase = " " + groups.map(function (g) { return g.text; }).join(" ") + " ";
    for (var g = 1; g < groups.length; g++) plan.pairs.push(" " + groups[g - 1].text + " " + groups[g].text);
  }
  return plan;
}

// A query is read up to QUERY_LIMIT characters and QUERY_GROUPS groups (words, phrases and
// exclusions): more than anyone types, and few enough that a crafted address (index.html?q=
// with thousands of words) costs a search no more than a long query does.
var QUERY_LIMIT = 200;
var QUERY_GROUPS = 20;

// `text` cut to `limit` characters, never inside a character written as two.
function cutText(text, limit) {
  if (text.length <= limit) return text;
  var code = text.charCodeAt(limit - 1);
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? limit - 1 : limit);
}

// The plan of a query: its groups, the excluded groups, and the phrases they make. The raw text
// of a query of more groups than are read ends with the last one read: the count line quotes
// the words searched.
function parseQuery(raw) {
  raw = cutText(raw, QUERY_LIMIT);
  var plan = { raw: raw, groups: [], excluded: [] };
  var part;
  QUERY_PARTS.lastIndex = 0;
  while (plan.groups.length + plan.excluded.length < QUERY_GROUPS && (part = QUERY_PARTS.exec(raw)) !== null) {
    var minus = part[1] === "-";
    var quoted = part[2] !== undefined;
    var text = quoted ? part[2] : part[3];
    if (!quoted && part[3].charAt(0) === "-" && part[3].length > 1) {
      minus = true;
      text = part[3].slice(1);
    }
    var group = makeGroup(text, quoted, [part.index, part.index + part[0].length]);
    if (group) (minus ? plan.excluded : plan.groups).push(group);
  }
  if (part) plan.raw = raw.slice(0, QUERY_PARTS.lastIndex);
  return withPhrases(plan);
}

// The longest word of a group: the one that the fewest items are likely to hold.
function longestPiece(group) {
  return group.text.split(" ").reduce(function (a, b) { return b.length > a.length ? b : a; });
}

// The group that the fewest items are likely to hold: the longest.
function rarestGroup(plan) {
  var best = plan.groups[0];
  for (var g = 1; g < plan.groups.length; g++) {
    if (plan.groups[g].text.length > best.text.length) best = plan.groups[g];
  }
  return best;
}
