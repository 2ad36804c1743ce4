// The full-text search on the page: it fills the caption engine's resultHooks (results_region.js).
// A search first waits for the manifest and the word pieces of its words, then ranks captions
// and pages together (findFullTextResults); the results on show wait for the text pieces of their
// excerpts (whenShowable) and show them under their captions (underCaption). Without a manifest
// (a list without local pages, or a failed index) every search is the caption engine's; when it
// failed, the count line says so. The address follows the search, and the results region says
// data-shown="<the query>" once the results on show have their excerpts.

var SEARCH_PARAMETER = /(^|&)q=[^&]*/;
// Said first on the count line of a search that needed pieces of the index that could not be
// loaded (a damaged or partial upload): without it, words that the pages hold would find
// nothing with the advice to check their spelling.
var INDEX_NOT_LOADED = "The full-text index could not be loaded: only the titles were searched.";

var emptyItems = null;     // whether the list has items without caption and link, once known

resultHooks.find = findWhenSearchable;
resultHooks.whenShowable = whenShowable;
resultHooks.pageSize = function (found) { return found.full ? RANKING.fullText.resultsAtOnce : PAGE_SIZE; };
resultHooks.beforeShowing = function (found, items) { if (found.full) orderByText(found, found.shown, items); };
resultHooks.underCaption = function (item, i) { if (current && current.full) addPageText(item, i, current); };
resultHooks.markedRanges = wholeWordRanges;
resultHooks.countLineSaid = function (found) { if (found.indexFailed) sayIndexNotLoaded(found); };
resultHooks.shown = function (found) { markShown(found.raw); };
resultHooks.asked = followInAddress;

// Finds the results of `raw` once what they need of the index is there, and calls show(found)
// once the text pieces of the first of them have arrived or failed, unless the search is no
// longer wanted by then.
function findWhenSearchable(raw, show, wanted) {
  whenSearchable(raw).then(function () {
    if (!wanted()) return null;
    var found = findFullTextResults(raw);
    if (!found.full) return show(found);
    return loadPageTexts(found, found.ranking.slice(0, RANKING.fullText.resultsAtOnce)).then(function () { show(found); });
  });
}

// The count line of a search whose pieces failed: the titles' results as ever, but for the
// advice to check the spelling, which the titles alone cannot warrant.
function sayIndexNotLoaded(found) {
  if (!found.ranking.length) return setStatus(INDEX_NOT_LOADED + " " + noResultsText(found.plan));
  page.status.insertBefore(document.createTextNode(INDEX_NOT_LOADED + " "), page.status.firstChild);
}

// A promise kept once the manifest has been read and the word pieces of the query have arrived
// or failed; then, for its words that find nothing, those where the slips of the long ones may
// stand and those that tell which are compounds (compounds.js); then those of the compounds'
// parts. One of these later pieces that fails is passed over: the words of the query were
// looked for.
function whenSearchable(raw) {
  var plan = parseQuery(trimmed(raw)), typing = typingLastWord(raw);
  return fullText.manifestRead.then(function () {
    if (fullText.state !== "ready") return null;
    return loadParts(wordPiecesForQuery(plan, typing)).then(function () {
      return Promise.all([loadParts(longSlipPieces(plan, typing)), loadCompoundPieces(plan, typing)]);
    }).then(function () {
      return loadParts(wordPiecesForQuery(withCompoundsSplit(plan, typing), typing));
    });
  });
}

function trimmed(raw) {
  return String(raw).replace(/^\s+|\s+$/g, "");
}

// The full-text results of `raw`, with the fields that the results region reads, and `full`
// (the details of each result) and `raw`. A list without an index, a query whose pieces failed
// (then with `indexFailed`), one of exclusions alone and one that finds nothing are the caption
// engine's.
function findFullTextResults(raw) {
  var plan = parseQuery(trimmed(raw)), typing = typingLastWord(raw), failed = neededPiecesFailed(plan, typing);
  if (fullText.state === "ready" && plan.groups.length && !failed) {
    writeTags();
    plan = withCompoundsSplit(plan, typing);
    var found = rankFullText(plan, typing);
    if (found.ranking.length) {
      // Short common words are marked only when the query holds nothing else, and then as
      // whole words: "id" marks no "guide".
      var needles = markedTexts(found.terms).map(function (marked) { return marked.text; }), wholeWords = found.terms.every(function (term) { return term.short; });
      if (found.fixed) needles = needles.concat(textsOf(found.fixed.groups).filter(function (word) { return !isShortCommon(word); }));
      return { plan: plan, ranking: found.ranking, near: false, fixed: found.fixed, needles: needles, wholeWords: wholeWords,
        raw: raw, full: found, marks: excerptMarks(found.terms), pageTexts: new Map() };
    }
  }
  var captionsFound = withoutEmptyItems(findResults(raw));
  captionsFound.raw = raw;
  captionsFound.indexFailed = failed;
  return captionsFound;
}

// Whether a search of `plan` needed pieces of the index that could not be loaded: the manifest,
// or a word piece of its words. A query of exclusions alone needs none.
function neededPiecesFailed(plan, typing) {
  if (!plan.groups.length) return false;
  if (fullText.state !== "ready") return pieceFailed("manifest");
  return wordPiecesForQuery(plan, typing).some(pieceFailed);
}

// The caption engine's results without items that have neither caption nor link (an
// exclusion alone lists every other item).
function withoutEmptyItems(found) {
  if (emptyItems === null) {
    emptyItems = false;
    for (var i = 1; i <= itemCount() && !emptyItems; i++) emptyItems = emptyItem(i);
  }
  if (!emptyItems || !found.ranking.length) return found;
  found.ranking = new FullTextRanking(found.ranking.slice(0, found.ranking.length).filter(function (i) { return !emptyItem(i); }));
  return found;
}

// Loads the routing pieces, then the text pieces, that the results `items` of a search need
// for their excerpts and links: a promise kept once each has arrived or failed.
function loadPageTexts(shown, items) {
  return loadParts(piecesFor(shown, items, routePieceOfResult)).then(function () {
    return loadParts(piecesFor(shown, items, textPieceOfResult));
  });
}

function pageTextsSettled(shown, items) {
  return [routePieceOfResult, textPieceOfResult].every(function (pieceOf) {
    return piecesFor(shown, items, pieceOf).every(function (name) { return partLoaded(name) || pieceFailed(name); });
  });
}

// The pieces that pieceOf(i, details) names for the results `items`, each once; a text piece
// whose routing piece failed has none.
function piecesFor(shown, items, pieceOf) {
  var names = {};
  items.forEach(function (i) {
    var name = pieceOf(i, shown.full.details.get(i));
    if (name) names[name] = true;
  });
  return Object.keys(names);
}

// Calls ready(focus) once the text pieces of the next results of `shown` are there: at once,
// the first of them then taking the focus, or once they have loaded, when "Show more" still
// has it. "Show more" pressed again while they load waits for the same.
function whenShowable(shown, ready) {
  var items = shown.full ? shown.ranking.slice(shown.shown, shown.shown + RANKING.fullText.resultsAtOnce) : [];
  if (!shown.full || pageTextsSettled(shown, items)) return ready(true);
  if (shown.loading) return null;
  var fromButton = document.activeElement === page.more;
  shown.loading = true;
  return loadPageTexts(shown, items).then(function () {
    shown.loading = false;
    ready(fromButton);
  });
}

// Works out the excerpts of `items`, the results from place `from` on, and orders them again
// among themselves with the order bonus.
function orderByText(shown, from, items) {
  var details = shown.full.details;
  items.forEach(function (i) {
    var text = pageTextOf(i, details.get(i), shown.marks);
    shown.pageTexts.set(i, text);
    if (text.excerpt) details.get(i).score += RANKING.fullText.orderBonus * text.strength * text.excerpt.order;
  });
  items.sort(function (x, y) { return rankedBefore(details.get(x), details.get(y), x, y); });
  for (var k = 0; k < items.length; k++) shown.ranking.items[from + k] = items[k];
}

// In the caption of a result of a query of short common words alone, each marks whole words
// only, where the caption engine would mark inside words when no word starts with it. Whole
// words never overlap, so the ranges need no merging.
function wholeWordRanges(visible, needles) {
  if (!(current && current.wholeWords)) return markedRanges(visible, needles);
  var ranges = [];
  needles.forEach(function (needle) {
    markedRanges(visible, [needle]).forEach(function (r) {
      if (foldText(visible.slice(Math.max(0, r[0] - 1), r[1] + 1)) === " " + needle + " ") ranges.push(r);
    });
  });
  return ranges.sort(function (a, b) { return a[0] - b[0]; });
}

function markShown(raw) {
  if (page) page.region.setAttribute("data-shown", raw);
}

// The page's address follows the search on show (?q=), so that Back, reload and sharing give
// the same results; once typing pauses, since a browser takes milliseconds to change the
// address and refuses to change it too often.
var ADDRESS_PAUSE = 400;
var addressTimer = null;

function followInAddress(raw) {
  clearTimeout(addressTimer);
  addressTimer = setTimeout(function () { showInAddress(raw); }, ADDRESS_PAUSE);
}

// Some file:// set-ups refuse any change of the address: it stays as it was.
function showInAddress(raw) {
  try {
    var query = location.search.replace(/^\?/, ""), value = raw ? "q=" + encodeURIComponent(raw).replace(/%20/g, "+") : "";
    query = SEARCH_PARAMETER.test(query) ? query.replace(SEARCH_PARAMETER, value ? "$1" + value : "").replace(/^&/, "") :
      value ? (query ? query + "&" : "") + value : query;
    var address = location.pathname + (query ? "?" + query : "") + location.hash;
    if (address !== location.pathname + location.search + location.hash) history.replaceState(history.state, "", address);
  } catch (e) {
    // The address stays as it was.
  }
}

// The link of item i without its own fragment, with `id` as the fragment.
function sectionAddress(i, id) {
  var link = linkAddress(i), hash = link.indexOf("#");
  return (hash >= 0 ? link.slice(0, hash) : link) + "#" + id.replace(FRAGMENT_UNSAFE, encodeURIComponent);
}

// ASCII that a fragment cannot hold as it is; the browser encodes the rest itself.
var FRAGMENT_UNSAFE = /[^A-Za-z0-9\-._~!$&'()*+,;=:@/?\u0080-\uffff]/g;

// Section links take the colour of the text around them unless the style sheet gives them one:
// a browser's own link blue is hard to read on the darker styles.
BASE_STYLE += ".tv-sections a{color:inherit}";

// Adds the excerpt and the section links of item i to its result `item`.
function addPageText(item, i, shown) {
  var text = shown.pageTexts.get(i);
  if (!text) return;
  if (text.excerpt) {
    var excerpt = element("p", "tv-excerpt");
    excerpt.appendChild(markedText(text.excerpt.text, text.excerpt.ranges));
    item.appendChild(excerpt);
  }
  if (!text.links.length) return;
  var list = element("ul", "tv-sections");
  text.links.forEach(function (section) {
    var entry = document.createElement("li"), link = document.createElement("a");
    link.setAttribute("href", sectionAddress(i, section.id));
    link.appendChild(document.createTextNode(section.heading));
    entry.appendChild(link);
    list.appendChild(entry);
  });
  item.appendChild(list);
}
