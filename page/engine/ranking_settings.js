// Every number that decides how results rank, for the caption search and the full-text search
// alike, and the rules that both use. Each setting says why it has its value and the range in
// which it still does its job; the tests name the setting that each of their rows pins, so that
// changing one fails a row that says which. The engine reads these values only: no search
// changes them.

var RANKING = {
  // The caption search, within a tier (whole phrase, every word whole, every word at a word
  // start, the rest): what a caption scores for each of the query's words and for the words
  // together.
  captions: {
    // Score of a whole word, times the word's rarity; a word start scores half of it, a match
    // inside a word nothing. Above the 1 that nearness to the start adds at most, so that a
    // whole word far in a caption beats a word start at its start. Range: 2 to 8.
    wholeWord: 4,
    // Folded characters before a word that halve what standing near the caption's start adds
    // (up to 1 times the rarity): a title's first words say what it is about. Range: 4 to 64.
    nearStart: 16,
    // Up to this much for the share of the caption that the query's words fill: "Red car" beats
    // "Red car with many other words after it". Range: 0.5 to 3.
    coverage: 1.5,
    // Up to this much for the query's words side by side in its order (half for each pair in
    // order but apart). Range: 0.5 to 3.
    queryOrder: 1.5,
    // A query word that starts no word of the list, but is one slip away from a word that
    // occurs at least this often, also brings that word's results: a rare word is as likely a
    // slip of its own. Range: 2 to 10.
    commonSpelling: 3
  },

  // The full-text search: one score an item, for each query word its rarity over the pages
  // times (captionWeight times its caption match, plus its best section's strength), plus the
  // bonuses below.
  fullText: {
    // A caption's whole word against a section's strongest posting: the caption names what the
    // page is about. Above 1, so that a caption's word beats a page about it. Range: 1.2 to 4.
    captionWeight: 2,
    // A caption match by kind (MATCH: none, inside a word, word start, whole word): the caption
    // search's grading on a scale of 1. Range: each between its neighbours.
    captionKinds: [0, 0.25, 0.6, 1],
    // The share of a caption match that nearness to the caption's start may take away: the
    // caption search's nearness, but weaker, as the text's strength counts beside it.
    // Range: 0 to 0.5.
    captionNearness: 0.25,
    // Bonus, times the words' rarities, for a caption holding every word. Range: 0.2 to 1.
    together: 0.5,
    // A heading that holds every meaningful word of a question of two or more, itself or
    // inflected ("Reading and Writing Files" for "read a file"), names what its section is about
    // as a caption names its page: it counts as a caption match of this kind (captionKinds'
    // scale) for each word, unless the caption matches better. Well below a caption's whole
    // word, since a page holds many headings and a reference entry's heading holds its name's
    // words ("copy_file" for "copy a file"): on the Python documentation's 30 questions, 0.25 to
    // 0.4 put the expected page in the top 3 for 24 (22 without), first for 17 (19 without);
    // 0.8, for 22 and 16. Range: 0.2 to 0.5.
    headingAsCaption: 0.25,
    // Bonus, times the words' strengths there, for the best section holding every word: a
    // section about all the words at once is better evidence than a section about each.
    // Range: 0.5 to 2.
    sectionTogether: 1,
    // Bonus, times the words' rarities, for a caption holding the query as a phrase.
    // Range: 0.5 to 2.
    captionPhrase: 1,
    // Up to this, times the words' rarities, for a caption that the words fill. Range: 0.2 to 1.
    captionCoverage: 0.5,
    // For each step of the excerpt's order (the query's words in its order: 1 apart, 2 side by
    // side), times the strength of the excerpt's section. Side by side counts that section once
    // more, as sectionTogether does for holding them. Range: 0.2 to 1.
    orderBonus: 0.5,
    // Results shown at once, and added by "Show more", which are ranked again among themselves
    // with the order bonus once their text is loaded: each loads its page's text and takes
    // several lines. Range: 5 to 20.
    resultsAtOnce: 10
  },

  // What else a query word stands for in the pages' text: the words it starts.
  prefixes: {
    // The words a word stands for, of those it starts: those that the most sections hold.
    // Range: 3 to 10.
    words: 5,
    // Word pieces loaded for the words that the last word as typed starts (the word's own piece
    // for the others): more pieces find more words as the visitor types. Range: 1 to 3.
    pieces: 2,
    // What a word it starts counts for, against the word itself, for the last word as typed
    // (which the visitor may not have finished). Range: 0.5 to 0.9.
    typedShare: 0.7,
    // And for the other words, which the visitor finished. Range: 0.2 to 0.6.
    wordStartShare: 0.4,
    // A word it starts that is at most this many letters longer is, most often, the same word
    // inflected ("sleeping", "variables"). Range: 2 to 4.
    inflectionLetters: 3,
    // What such a word counts for. Range: 0.8 to 1.
    inflectionShare: 0.9
  },

  // Slips: a word one letter added, left out, changed, or two neighbours swapped away.
  slips: {
    // The shortest query word that may have a slip: in shorter ones, one slip away is too many
    // other words. Both searches. Range: 3 to 4.
    shortestWord: 3,
    // The common words of the site one slip away that a word stands for. Range: 1 to 5.
    words: 3,
    // What such a word counts for, against the word itself. Range: 0.3 to 0.8.
    share: 0.5,
    // A slip counts when its word is on this many times as many pages as the word typed and the
    // words it starts: beside a word almost as common, the typed word is no slip. Range: 2 to 10.
    rarity: 5
  },

  // Slips in long words, which the full-text search looks for among all the words of the site
  // near the word typed, not only its common words: a long word that finds nothing is most
  // often a rare word mistyped ("comprehnsion"), and few other words are a slip or two from
  // it. Such a word counts as a slip above (its share, how many): after every exact match.
  longSlips: {
    // The shortest query word looked for so, when neither it nor a word it starts is on a
    // page: shorter words are one or two slips from too many others. Range: 6 to 10.
    shortestWord: 8,
    // From this length a word may have two slips, below it one. Range: shortestWord to 12.
    twoSlipsFrom: 8,
    // The letters at the word's start taken as typed: the words that share them with it are
    // those looked at, in the word pieces that they lead to, since the index sorts words and
    // cuts the pieces in that order. Range: 2 to 4.
    startLetters: 3,
    // The word pieces looked in: those nearest where the word typed would stand, among those
    // that the start leads to. A slip after the start moves a word little in sorted order, so
    // within its piece or into a neighbour; each piece is one more file to load before the
    // results show. Range: 1 to 5.
    pieces: 3
  },

  // Word forms (word_forms.js): a query word also stands for the site's words that share its
  // stem, the word with the endings of its language taken off ("reading": "read", "reads";
  // "pakete": "paket").
  forms: {
    // The shortest stem that stands for other words: a shorter one ("cat" of "cats", "us" of
    // "uses") starts too many words of other meanings. Range: 4 to 5.
    shortestStem: 4,
    // What a form counts for, against the word itself: most often the same word, but the one the
    // visitor typed says more; below prefixes.inflectionShare, since a word the query starts
    // holds all of it, and above prefixes.wordStartShare, since a form is no other word.
    // Range: 0.6 to 0.9.
    share: 0.8,
    // The forms a word stands for, those the most sections hold first: a stem has few.
    // Range: 2 to 8.
    words: 4,
    // Word pieces loaded for them, from the stem's own: the forms of a stem stand near it in
    // sorted order, among the words it starts. Range: 1 to 3.
    pieces: 2,
    // When the pages declare no language, the first this many of the site's common words tell it
    // (word_forms.js, LANGUAGE_WORDS): enough to hold a language's commonest words, few enough
    // that a site's own words do not outweigh them. Range: 50 to 300.
    languageWords: 100,
    // The fewest of a language's own words among them that name it; with fewer, only the endings
    // safe in any language come off. Range: 2 to 8.
    languageHits: 3
  },

  // Compounds (compounds.js): a query word that the pages hold in no form stands for the words of
  // the site it is written of ("systemprotokolle": "system" and "protokolle"), searched together.
  compounds: {
    // The shortest part: shorter words of the site ("sys", "tem") split too many words by
    // chance. Range: 4 to 5.
    shortestPart: 4,
    // The most parts a word is split into: German writes three or four words as one, but each
    // part more is a round of loading and another way to split by chance. Range: 2 to 4.
    mostParts: 3,
    // The word pieces looked in for a word's first part: its own and those before it, where the
    // words it starts with stand in sorted order (the piece before its own at least, as a piece
    // may begin between the two); each is one more file to load. Range: 2 to 4.
    pieces: 3
  },

  // Short common words ("a", "of", "the") match whole words only and stand for no other word.
  shortCommon: {
    // Words this short are short common words. Range: 1 to 3.
    letters: 2,
    // And so are words up to this long that come among the first commonRank words of the
    // site's common words, or that at least pageShare of the pages hold ("the", "and").
    // Ranges: 3 to 5, 5 to 20, 0.5 to 0.9.
    commonLetters: 4,
    commonRank: 10,
    pageShare: 0.8
  },

  // The excerpt under a full-text result, whose order of the words gives the order bonus.
  excerpt: {
    // About this many words of the best section. Range: 15 to 50.
    words: 30,
    // The stretch of text, about that many words, that the query's words are counted in.
    // Range: 100 to 300.
    stretch: 200,
    // The most characters an excerpt shows, which its words of prose never take. Range: 200
    // to 500.
    longest: 300,
    // The most characters between two words that stand side by side (", " or " a ").
    // Range: 3 to 10.
    sideBySide: 6,
    // Section links under a result, of the best sections of its page that may give them.
    // Ranges: 1 to 5, 3 to 10.
    sectionLinks: 3,
    sectionsLinked: 6
  }
};

// A word's rarity: higher the fewer of `count` things (items, pages) hold it.
function rarity(count, holding) {
  return Math.log(1 + count / (1 + holding));
}

// The share of a folded caption of `length` characters (a blank at each end) that `covered`
// characters of the query's words fill.
function filledShare(covered, length) {
  return length > 2 ? Math.min(1, covered / (length - 2)) : 0;
}

// From 1 at a caption's start down, halved RANKING.captions.nearStart characters on: how near
// the start a word stands at folded place `at`.
function nearness(at) {
  var near = RANKING.captions.nearStart;
  return near / (near + at);
}
