// Warming up, the last step of the work ahead. A browser runs a page's functions slowly until
// they have run a while, and lays out the first results of a page slowly too, so a visitor's
// first search would take several times as long as the next. Once the index is ready, the
// work ahead therefore ranks and builds the results of a few searches nobody sees, one of each
// kind, for words of the list, and lays the last ones out in the results list, taking them out
// again in the same task: they are never drawn.

var WARM_UP_RESULTS = 10;  // enough to lay out, short enough for a slice of the work ahead
var warmUp = { queries: null, done: 0, ranked: null, results: null };

// Searches of each kind, for words of the list: a word that a page or two of items hold, one
// that a few hundredths of them hold, two words, a phrase, an exclusion, and the prepared
// character that the fewest items hold, if a page of them do.
function warmUpQueries() {
  var small = [], large = null, count = itemCount(), letter = null;
  for (var w = 0; w < index.vocabulary.length && (small.length < 2 || large === null); w++) {
    var items = index.wordItems[w];
    if (index.vocabulary[w].length < 3) continue;
    if (items >= PAGE_SIZE && items <= 2 * PAGE_SIZE && small.length < 2) small.push(index.vocabulary[w]);
    else if (items >= count / 50 && items <= count / 20 && large === null) large = index.vocabulary[w];
  }
  if (small.length < 2) return [];
  for (var c in itemsHoldingCharacter) {
    if (itemsHoldingCharacter[c] >= PAGE_SIZE && (letter === null || itemsHoldingCharacter[c] < itemsHoldingCharacter[letter])) letter = c;
  }
  var queries = [small[0], small[1] + " " + small[0], "\"" + small[0] + " " + small[1] + "\""];
  if (large !== null) queries.push(large, large + " -" + small[0]);
  if (letter !== null) queries.push(letter);
  return queries;
}

// One piece per call: a search ranked, its results built, and at last the results laid out.
function warmUpStep() {
  if (current) return true;  // a visitor's search came first
  if (!warmUp.queries) {
    warmUp.queries = warmUpQueries();
  } else if (warmUp.ranked) {
    var needles = textsOf(warmUp.ranked.plan.groups);
    warmUp.results = document.createDocumentFragment();
    warmUp.ranked.items.forEach(function (i) { warmUp.results.appendChild(resultItem(i, needles)); });
    warmUp.ranked = null;
  } else if (warmUp.done < warmUp.queries.length) {
    var plan = parseQuery(warmUp.queries[warmUp.done++]), ranking = new Ranking();
    ranking.add(collect(plan), plan);
    warmUp.ranked = { plan: plan, items: ranking.slice(0, WARM_UP_RESULTS) };
  } else {
    if (warmUp.results) layOutUnseen(warmUp.results);
    warmUp.results = null;
    return true;
  }
  return false;
}

// Lays out results, with the additional tags above them, a count line and "Show more", as a
// search would show them, and takes them out again. The count line and the button are
// stand-ins, so that no screen reader hears of them.
function layOutUnseen(results) {
  var idle = page.region.className;
  var status = element("p", "tv-status"), more = element("button", "tv-more");
  status.appendChild(document.createTextNode(statusText({ raw: "" }, PAGE_SIZE, false)));
  more.appendChild(document.createTextNode(page.more.textContent));
  page.region.className = "tv-results";
  setTags(MsgBox.html);
  page.region.insertBefore(status, page.list);
  page.list.appendChild(results);
  page.region.appendChild(more);
  void page.list.offsetHeight;
  page.region.removeChild(status);
  page.region.removeChild(more);
  page.list.textContent = "";
  setTags("");
  page.region.className = idle;
}
