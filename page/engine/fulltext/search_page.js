// The full-text search on the page. The caption engine's functions that it changes are
// replaced here by assignment, each keeping the caption engine's own to call: a search first
// waits for the manifest and the word pieces of its words, then ranks captions and pages
// together (findResults); the results on show wait for the text pieces of their excerpts
// (showNext) and show them under their captions (resultItem). Without a manifest (a list
// without local pages, or a failed index) every search is the caption engine's; when it failed,
// the count line says so. The address follows the search, and the results region says
// data-shown="<the query>" once the results on show have their excerpts.

var SEARCH_PARAMETER = /(^|&)q=[^&]*/;
// Said first on the count line of a search that needed pieces of the index that could not be
// loaded (a damaged or partial upload): without it, words that the pages hold would find
// nothing with the advice to check their spelling.
var INDEX_NOT_LOADED = "The full-text index could not be loaded: only the titles were searched.";

var searchesAsked = 0;     // counts the searches asked for (and the clearings): only the latest shows
var prepared = null;       // { raw, found }: the results that search() worked out for showResults()
var emptyItems = null;     // whether the list has items without caption and link, once known

// The caption engine's functions that the full-text search builds on.
var findCaptionResults = findResults;
var showCaptionSearch = search;
var showCaptionResults = showNext;
var captionResultItem = resultItem;
var clearCaptionResults = clearResults;

// Replaces search(): waits for what the query needs of the index, then shows its results.
search = function (raw) {
  var asked = ++searchesAsked;
  followInAddress(raw);
  whenSearchable(raw, function () {
    if (asked !== searchesAsked) return;
    var found = findResults(raw);
    if (!found.full) return showSearch(raw, found);
    loadPageTexts(found, found.ranking.slice(0, RANKING.fullText.resultsAtOnce), function () {
      if (asked === searchesAsked) showSearch(raw, found);
    });
  });
};

// Shows `found`, the results of `raw`, through the caption engine's search().
function showSearch(raw, found) {
  prepared = { raw: raw, found: found };
  showCaptionSearch(raw);
  prepared = null;
  if (current && current.indexFailed) sayIndexNotLoaded(current);
  if (!current || !current.full) markShown(raw);
}

// The count line of a search whose pieces failed: the titles' results as ever, but for the
// advice to check the spelling, which the titles alone cannot warrant.
function sayIndexNotLoaded(found) {
  if (!found.ranking.length) return setStatus(INDEX_NOT_LOADED + " " + noResultsText(found.plan));
  page.status.insertBefore(document.createTextNode(INDEX_NOT_LOADED + " "), page.status.firstChild);
}

// Calls done() once the manifest has been read and the word pieces of the query have arrived
// or failed.
function whenSearchable(raw, done) {
  whenManifestRead(function () {
    if (fullText.state !== "ready") return done();
    var plan = parseQuery(trimmed(raw));
    loadParts(wordPiecesForQuery(plan, typingLastWord(raw)), done);
  });
}

function trimmed(raw) {
  return String(raw).replace(/^\s+|\s+$/g, "");
}

// Replaces findResults(): the full-text results, with the fields that the results region
// reads, and `full` (the details of each result) and `raw`. A list without an index, a query
// whose pieces failed (then with `indexFailed`), one of exclusions alone and one that finds
// nothing are the caption engine's.
findResults = function (raw) {
  if (prepared && prepared.raw === raw) return prepared.found;
  var plan = parseQuery(trimmed(raw)), typing = typingLastWord(raw), failed = neededPiecesFailed(plan, typing);
  if (fullText.state === "ready" && plan.groups.length && !failed) {
    collect(parseQuery(""));  // the additional tags, written as on every search
    var found = rankFullText(plan, typing);
    if (found.ranking.length) {
      // Short common words are marked only when the query holds nothing else, and then as
      // whole words: "id" marks no "guide".
      var needles = textsOf(meaningfulTerms(found.terms)), wholeWords = found.terms.every(function (term) { return term.short; });
      if (found.fixed) needles = needles.concat(textsOf(found.fixed.groups).filter(function (word) { return !isShortCommon(word); }));
      return { plan: plan, ranking: found.ranking, near: false, fixed: found.fixed, needles: needles, wholeWords: wholeWords,
        raw: raw, full: found, marks: excerptMarks(found.terms), pageTexts: new Map() };
    }
  }
  var captionsFound = withoutEmptyItems(findCaptionResults(raw));
  captionsFound.indexFailed = failed;
  return captionsFound;
};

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
// for their excerpts and links; calls done() once each has arrived or failed.
function loadPageTexts(shown, items, done) {
  loadParts(piecesFor(shown, items, routePieceOfResult), function () {
    loadParts(piecesFor(shown, items, textPieceOfResult), done);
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

// Replaces showNext(): the next results once their text pieces are there, in the order that
// their texts give them (ranked again among themselves, with the bonus for the query's words
// in its order).
showNext = function () {
  var shown = current;
  if (!shown || !shown.full) return showCaptionResults();
  var items = shown.ranking.slice(shown.shown, shown.shown + RANKING.fullText.resultsAtOnce);
  if (pageTextsSettled(shown, items)) {
    orderByText(shown, shown.shown, items);
    var firstNew = withPageSize(RANKING.fullText.resultsAtOnce, showCaptionResults);
    markShown(shown.raw);
    return firstNew;
  }
  if (shown.loading) return null;  // "Show more" pressed again while the pieces load
  var fromButton = document.activeElement === page.more;
  shown.loading = true;
  loadPageTexts(shown, items, function () {
    shown.loading = false;
    if (current !== shown) return;
    var firstNew = showNext();
    if (fromButton && firstNew) firstNew.querySelector("a.tv-link").focus();
  });
  return null;
};

// Calls show() with the caption engine's page size (which its showNext() reads) set to `size`.
function withPageSize(size, show) {
  var kept = PAGE_SIZE;
  PAGE_SIZE = size;
  try {
    return show();
  } finally {
    PAGE_SIZE = kept;
  }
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

// Replaces resultItem(): the caption's result, with the excerpt and section links under it.
resultItem = function (i, needles) {
  var item = captionResultItem(i, needles);
  if (current && current.full) addPageText(item, i, current);
  return item;
};

// Replaces markedRanges(), which only resultItem() calls: in the caption of a result of a query
// of short common words alone, each marks whole words only, where the caption engine would
// mark inside words when no word starts with it. Whole words never overlap, so the ranges need
// no merging.
var captionMarkedRanges = markedRanges;

markedRanges = function (visible, needles) {
  if (!(current && current.wholeWords)) return captionMarkedRanges(visible, needles);
  var ranges = [];
  needles.forEach(function (needle) {
    captionMarkedRanges(visible, [needle]).forEach(function (r) {
      if (foldText(visible.slice(Math.max(0, r[0] - 1), r[1] + 1)) === " " + needle + " ") ranges.push(r);
    });
  });
  return ranges.sort(function (a, b) { return a[0] - b[0]; });
};

// Replaces clearResults(): a search still waiting for its pieces is dropped too.
clearResults = function () {
  searchesAsked++;
  clearCaptionResults();
  followInAddress("");
};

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
