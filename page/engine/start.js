// Starting the page: the title and the viewport at once, the results region and the
// listeners once the document is ready, then the work ahead in idle time. When that work is
// done, the results region says so (data-ready="true").

function setUp() {
  var form = document.forms.form1 || document.forms[0];
  var field = form ? form.elements.sub || form.querySelector("input[type=text]") : null;
  if (!form || !field) return;
  var button = form.querySelector(".button") || form.elements.Search;
  addBaseStyle();
  mendButton(button);
  page = makeRegion(form);
  page.field = field;
  field.setAttribute("autocomplete", "off");
  field.setAttribute("spellcheck", "false");
  field.setAttribute("enterkeyhint", "search");
  field.setAttribute("aria-label", button && button.value ? button.value : "Search");
  field.setAttribute("aria-controls", page.region.id);
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    searchNow();
  });
  field.addEventListener("input", onTyping);
  field.addEventListener("compositionend", onTyping);
  page.more.addEventListener("click", showMore);
  page.status.addEventListener("click", function (event) {
    if (!event.target.closest("a.tv-typed") || !current || !current.fixed) return;
    event.preventDefault();
    field.value = current.fixed.typed;
    searchNow();
  });
  document.addEventListener("keydown", onKey);
  var asked = queryFromAddress();
  if (asked !== null) {
    field.value = asked;
    searchNow();
  }
  workAhead([foldStep, gatherStep, postStep, vocabularyStep, prepareStep, warmUpStep], function () {
    page.region.setAttribute("data-ready", "true");
  });
}

dolt = function () {
  if (page) searchNow();
};
mendTitle();
addViewport();
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", setUp);
else setUp();
