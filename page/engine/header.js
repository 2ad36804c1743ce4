// ---------------------------------------------------------------------------------------------
// Tolvane search engine. The lines above fill Keyword (Keyword[0] is the item count, Keyword[i]
// the caption of item i, which may hold HTML) and Address (Address[i], the link of item i).
// index.html loads this script before its form, so the page is set up when the document is
// ready. Everything runs in the page: no pop-ups, no reloads, no requests.
//
// Elements the engine adds, for a style sheet of your own to target:
//   div#tolvane-results.tv-results   the results region, placed right after the search form;
//                                    with class "tv-idle" while it shows nothing (before the
//                                    first search, after Esc), "tv-empty" when a search found
//                                    nothing, "tv-fuzzy" while it lists similar spellings
//     div.tv-tags                    the additional tags and their rule (hr), on every search
//     p.tv-status                    the count line, the no-results line or the empty-query
//                                    line; a polite live region that screen readers announce
//       a.tv-typed                   in the count line of a respelled search: the search
//                                    exactly as typed
//     ol.tv-list                     the results, best first
//       li.tv-item                   one result
//         a.tv-link                  its link, holding the caption's own HTML
//           mark                     a matched word (only ever around text); where the word
//                                    starts a word of the caption, only there
//     button.tv-more                 "Show more": the next 50 results
//   The form's field keeps class "text" and its button class "button".
//
// Searching: every word must occur (inside words too, so text without spaces works), case and
// accents do not matter, "a phrase" keeps its words together and starts at a word start (or
// anywhere in a script written without spaces), a word in quotes is taken exactly as typed,
// -word leaves out what it finds, and a query of -words only lists everything else.
// Results rank in tiers: the whole query as a phrase, then every word whole, then every word at
// the start of a word, then anywhere. Within a tier, a caption ranks higher the more of the
// words it holds whole (or at least at a word start), the nearer to its start they stand, the
// more of its text they cover, and when they follow the query's order side by side; a rare
// word of the list counts for more than a common one. Only exact ties keep the list's order.
// A query word that starts no word of the list, but is one typing slip away from a common
// word, also brings that word's results, after the others; the count line says so and links
// to the search exactly as typed. When nothing matches at all, words one slip away are tried.
// Keys: Enter searches, Down/Up walk through the results, Esc clears the field. Typing
// searches after a short pause. index.html?q=words opens with that search.
// Limits: a query is read up to its first 200 characters and 20 words, phrases or exclusions
// (the count line quotes the query up to there);
// a caption is compared and shown up to its first 10,000 characters, then an ellipsis.
// Phones: the engine declares the viewport (width=device-width) when it loads, since
// index.html has none and a phone would lay the page out 980 pixels wide.
// Speed: in idle time, in slices of at most 6 ms, the captions are folded for comparison once,
// the list's words gathered with the items that hold each and where they stand (a search of
// one word ranks straight from them; one of several tests only the items of the words holding
// its rarest piece), the items holding each letter and digit counted, and a few searches run
// unseen, so that the visitor's first is as quick as the next. A search that comes before all
// that folds only the captions that may hold its rarest word, and answers exactly as later.
// Once that work is done, the results region carries data-ready="true".
// ---------------------------------------------------------------------------------------------

// Collects the HTML written ahead of the results (the additional tags) on each search.
var MsgBox = {
  html: "",
  open: function () {
    MsgBox.html = "";
  },
  document: {
    write: function () {
      for (var k = 0; k < arguments.length; k++) MsgBox.html += String(arguments[k]);
    }
  }
};

// The search button of index.html calls dolt().
/* exported dolt */
var dolt;
