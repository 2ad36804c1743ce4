// The page-wide settings of the engine: how many results show at once, how long typing pauses
// before a live search, and how long the work ahead may hold the page.

var PAGE_SIZE = 50;      // results shown at once, and added by "Show more"
var TYPING_PAUSE = 160;  // ms of quiet typing before a live search
var SLICE_MS = 6;        // the longest that the work ahead holds the page at a time, leaving
                         // room for the browser's own pauses within 10 ms
