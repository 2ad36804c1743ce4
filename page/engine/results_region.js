// The results region below the search form: the additional tags, the count line (a live
// region that screen readers announce), the results with their marks, and "Show more".
// search() shows what findResults() finds.

var page = null;  // the form's field and the region's parts, once the document is ready
var current = null;  // the search on show: findResults() with how many results are shown
var searchesAsked = 0;  // counts the searches asked for (and the clearings): only the latest shows

// The places where a search built on this one (the full-text search, fulltext/search_page.js)
// fills in what it waits for and what it shows; each holds the caption search's own until then.
var resultHooks = {
  // Finds the results of `raw` and calls show(found) with them, as findResults() gives them,
  // once what they need is there; wanted() tells whether the search is still the latest.
  find: function (raw, show, wanted) { show(findResults(raw)); },
  // Calls ready(focus) once the next results of `found` can be shown; focus tells whether the
  // first of them takes the focus, as it does when they show at once.
  whenShowable: function (found, ready) { ready(true); },
  // Results shown at once, and added by "Show more".
  pageSize: function (found) { return PAGE_SIZE; },
  // Given the next results of `found` right before they show, in an order it may change.
  beforeShowing: function (found, items) {},
  // Adds to result `item`, of item i, what it shows under its caption.
  underCaption: function (item, i) {},
  // The ranges of a caption's visible text to mark for the needles.
  markedRanges: markedRanges,
  // Told of the count line once it is written, and of the results once they show.
  countLineSaid: function (found) {},
  shown: function (found) {},
  // Told of each query asked for, and of "" once the results are cleared.
  asked: function (raw) {}
};

function element(tag, className) {
  var made = document.createElement(tag);
  made.className = className;
  return made;
}

function makeRegion(form) {
  var region = element("div", "tv-results tv-idle");
  region.id = "tolvane-results";
  region.setAttribute("role", "region");
  region.setAttribute("aria-label", "Search results");
  region.setAttribute("data-ready", "false");
  var tags = element("div", "tv-tags");
  var status = element("p", "tv-status");
  status.setAttribute("role", "status");
  status.setAttribute("aria-live", "polite");
  status.setAttribute("aria-atomic", "true");
  var list = element("ol", "tv-list");
  var more = element("button", "tv-more");
  more.type = "button";
  more.hidden = true;
  more.appendChild(document.createTextNode("Show more"));
  region.appendChild(tags);
  region.appendChild(status);
  region.appendChild(list);
  region.appendChild(more);
  // Below the form, outside the table that holds it.
  var anchor = form;
  while (anchor && anchor.parentNode && anchor.parentNode !== document.body) anchor = anchor.parentNode;
  if (anchor && anchor.parentNode === document.body) document.body.insertBefore(region, anchor.nextSibling);
  else document.body.appendChild(region);
  return { region: region, tags: tags, status: status, list: list, more: more, tagsHtml: "" };
}

function parseCaption(html) {
  var holder = document.createElement("template");
  holder.innerHTML = html;
  return holder.content;
}

function hasVisibleContent(fragment) {
  return /\S/.test(fragment.textContent) || !!fragment.querySelector("img,svg");
}

function resultItem(i, needles) {
  var address = linkAddress(i);
  var item = document.createElement("li");
  item.className = "tv-item";
  var link = document.createElement("a");
  link.className = "tv-link";
  link.setAttribute("href", address);
  var html = captionOf(i);
  if (!/[<&]/.test(html) && /\S/.test(html)) {
    // A caption without tags or entities is its own text: no need to parse it.
    link.appendChild(markedText(html, resultHooks.markedRanges(html, needles)));
  } else {
    var caption = parseCaption(html);
    if (!hasVisibleContent(caption)) caption = markedText(address, []);
    highlight(caption, needles);
    link.appendChild(caption);
  }
  item.appendChild(link);
  resultHooks.underCaption(item, i);
  return item;
}

function needlesFor(i) {
  return current.near ? nearNeedles(index.folded[i], current.plan) || [] : current.needles;
}

// Shows the next results of the search on show, and returns the first of them (or null).
function showNext() {
  var items = current.ranking.slice(current.shown, current.shown + resultHooks.pageSize(current));
  resultHooks.beforeShowing(current, items);
  var fragment = document.createDocumentFragment();
  var firstNew = null;
  for (var k = 0; k < items.length; k++) {
    var item = resultItem(items[k], needlesFor(items[k]));
    if (!firstNew) firstNew = item;
    fragment.appendChild(item);
  }
  page.list.appendChild(fragment);
  current.shown += items.length;
  page.more.hidden = current.shown >= current.ranking.length;
  resultHooks.shown(current);
  return firstNew;
}

// "Show more": the next results of the search on show, once they can be shown, the first of
// them taking the focus.
function showMore() {
  var shown = current;
  if (!shown) return;
  resultHooks.whenShowable(shown, function (focus) {
    if (current !== shown) return;
    var firstNew = showNext();
    if (firstNew && focus) firstNew.querySelector("a.tv-link").focus();
  });
}

function withThousands(n) {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
}

function quoted(raw) {
  return "\u201c" + raw + "\u201d";
}

function statusText(plan, count, near) {
  var what = count === 1 ? "1 result" : withThousands(count) + " results";
  if (near) return "No exact matches for " + quoted(plan.raw) + ". " + what + " with a similar spelling:";
  if (count === 0) return noResultsText(plan) + " Check the spelling or try fewer words.";
  return what + " for " + quoted(plan.raw);
}

function noResultsText(plan) {
  return "No results for " + quoted(plan.raw) + ".";
}

function setStatus(text) {
  if (page.status.textContent !== text || page.status.firstElementChild) page.status.textContent = text;
}

// The count line of results that include other spellings: the query as typed links to its
// search exactly as typed.
function setRespelledStatus(plan, count, fixed) {
  var typed = element("a", "tv-typed");
  typed.setAttribute("href", "?q=" + encodeURIComponent(fixed.typed));
  typed.appendChild(document.createTextNode(quoted(plan.raw)));
  page.status.textContent = "";
  page.status.appendChild(document.createTextNode((count === 1 ? "1 result" : withThousands(count) + " results") + " for "));
  page.status.appendChild(typed);
  page.status.appendChild(document.createTextNode(" \u2026 also showing results for " + quoted(fixed.raw)));
}

function setTags(html) {
  if (page.tagsHtml !== html) {
    page.tags.innerHTML = html;
    page.tagsHtml = html;
  }
}

function clearResults() {
  searchesAsked++;
  resultHooks.asked("");
  current = null;
  page.list.textContent = "";
  page.more.hidden = true;
  page.region.className = "tv-results tv-idle";
  setTags("");
  setStatus("");
}

var SEARCH_FAILED = "This search could not be run. Try other words.";

// Shows the results of a search once they are found; a search asked for after it drops it. A
// search that fails says so in the count line, which a visitor (and a screen reader) would
// otherwise find empty; the error goes to the console.
function search(raw) {
  var asked = ++searchesAsked;
  function wanted() { return asked === searchesAsked; }
  resultHooks.asked(raw);
  safely(function () {
    resultHooks.find(raw, function (found) {
      if (wanted()) safely(function () { showResults(found); });
    }, wanted);
  });
}

function safely(show) {
  try {
    show();
  } catch (error) {
    current = null;
    page.list.textContent = "";
    page.more.hidden = true;
    page.region.className = "tv-results tv-empty";
    setStatus(SEARCH_FAILED);
    console.error(error);
  }
}

function showResults(found) {
  current = found;
  current.shown = 0;
  var plan = current.plan, count = current.ranking.length;
  setTags(MsgBox.html);
  page.list.textContent = "";
  page.region.className = "tv-results" + (current.near ? " tv-fuzzy" : "") + (count ? "" : " tv-empty");
  if (!plan.groups.length && !plan.excluded.length) setStatus("Type a word to search for.");
  else if (current.fixed) setRespelledStatus(plan, count, current.fixed);
  else setStatus(statusText(plan, count, current.near));
  resultHooks.countLineSaid(current);
  showNext();
}
