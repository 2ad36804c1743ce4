// What the visitor does on the page: keys (Enter searches, Down/Up walk through the results,
// Esc clears the field), typing (a live search after a short pause), and the search the
// address asks for (index.html?q=words).

function resultLinks() {
  return page.list.querySelectorAll("a.tv-link");
}

function linkIndex(links, target) {
  for (var k = 0; k < links.length; k++) if (links[k] === target) return k;
  return -1;
}

function onKey(event) {
  var key = event.key, target = event.target;
  var inField = target === page.field;
  var inRegion = page.region.contains(target);
  if (!inField && !inRegion || event.isComposing) return;
  if (key === "Escape") {
    page.field.value = "";
    clearResults();
    page.field.focus();
    event.preventDefault();
  } else if (key === "Enter" && inField) {
    event.preventDefault();
    searchNow();
  } else if (key === "ArrowDown" || key === "ArrowUp") {
    var links = resultLinks();
    var at = inField ? -1 : target === page.more ? links.length : linkIndex(links, target.closest("a.tv-link"));
    if (!inField && at < 0) return;
    var next = key === "ArrowDown" ? at + 1 : at - 1;
    if (next >= links.length) {
      if (!page.more.hidden) page.more.focus();
    } else if (next >= 0) {
      links[next].focus();
    } else if (!inField) {
      page.field.focus();
    }
    event.preventDefault();
  }
}

var typingTimer = null;
var lastLiveQuery = "";

function searchNow() {
  clearTimeout(typingTimer);
  lastLiveQuery = page.field.value;
  search(page.field.value);
}

function onTyping(event) {
  if (event && event.isComposing) return;
  clearTimeout(typingTimer);
  typingTimer = setTimeout(function () {
    var value = page.field.value;
    if (value === lastLiveQuery) return;
    lastLiveQuery = value;
    if (/\S/.test(value)) search(value);
    else clearResults();
  }, TYPING_PAUSE);
}

// The q parameter of the page's address, or null.
function queryFromAddress() {
  var query = location.search.replace(/^\?/, "");
  if (!query) return null;
  var pairs = query.split("&");
  for (var k = 0; k < pairs.length; k++) {
    var eq = pairs[k].indexOf("=");
    var name = eq < 0 ? pairs[k] : pairs[k].slice(0, eq);
    if (name !== "q") continue;
    var value = eq < 0 ? "" : pairs[k].slice(eq + 1).replace(/\+/g, " ");
    try {
      return decodeURIComponent(value);
    } catch (e) {
      return value;
    }
  }
  return null;
}
