// The index of the list and how far it has come. The work ahead takes it through its stages
// in order, each holding everything of those before it; a search asks the stage, never which
// parts happen to be missing. Every part that is counted lives in typed arrays: a million
// postings as objects and arrays would keep the garbage collector busy for tenths of seconds.

var STAGE = {
  CAPTIONS: 0,  // only the captions; a search folds those it needs (folded[i] here and there)
  FOLDED: 1,    // every caption folded, in pieces, with the table that finds an item by place
  GATHERED: 2,  // every word of the list known, with how often it occurs and how many items hold it
  POSTED: 3,    // each word's items (its postings) laid out, with where it stands first in each
  READY: 4      // the words joined into one text that finds the words holding a piece
};

var PIECE_ITEMS = 200;   // captions folded together, per step of the work ahead
var GATHER_CHUNK = 50;   // items whose words are gathered per step
var JOIN_CHUNK = 2000;   // items whose postings are laid out, or words joined, per step
var BLOCK_SHIFT = 6;     // blockItems[b] is the item at folded position b << BLOCK_SHIFT
var BLOCK_BITS = 16, BLOCK = 1 << BLOCK_BITS;  // words gathered per block of itemWordBlocks
var SEGMENT = 1 << 17;   // postings per segment, unless one word has more

var index = {
  stage: STAGE.CAPTIONS,

  // Folded texts (folded_texts.js). folded[i] is item i's folded text; the work ahead folds
  // the captions PIECE_ITEMS at a time into one text, with a line break between them:
  // pieces[p] holds items p * PIECE_ITEMS + 1 on, and folded[i] is cut from it, so that the
  // folded texts are kept once, in a few large strings that the garbage collector need not
  // copy about. starts[i] is where item i begins counted over all pieces (starts[count + 1]
  // their whole length), and blockItems[b] the item at position b << BLOCK_SHIFT, so that one
  // indexOf finds the next item holding a word without visiting the items in between.
  folded: new Array(itemCount() + 1),  // made whole: filled here and there, it stays quick
  foldedUpTo: 0,  // items 1 ... foldedUpTo are in pieces
  joinedLength: 0,
  pieces: [],
  starts: null,
  blockItems: null,

  // Words (word_index.js). vocabulary[w] is word w, in the order first met, found by its text
  // through the open-addressing table wordSlots (1 + the number of the word there, or 0),
  // with wordHashes[w] its hash; wordCounts[w] says how often it occurs in all, wordItems[w]
  // how many items hold it.
  vocabulary: [],
  wordSlots: new Int32Array(1 << 12),
  wordHashes: new Int32Array(1024),
  wordCounts: new Int32Array(1024),
  wordItems: new Int32Array(1024),
  // While gathering: the last item that holds word w, and the words met item by item, in
  // blocks of BLOCK, with where each stands first in its item; those of item i end at
  // itemWordsEnd[i]. Let go once the postings are laid out.
  lastItemOf: new Int32Array(1024),
  itemWordBlocks: [],
  itemPlaceBlocks: [],
  itemWordsEnd: null,
  wordsMet: 0,
  wordsGatheredUpTo: 0,
  // Postings: word w's items are, in list order, segmentItems[s][postStart[w]] on, where s is
  // wordSegment[w], and segmentPlaces[s] tells where it first stands in each item's folded
  // text (the blank in front of it). A segment holds the postings of neighbouring words, so
  // that no step of the work ahead makes room for all at once.
  wordSegment: null,
  postStart: null,
  segmentSizes: null,
  segmentItems: [],
  segmentPlaces: [],
  postCursor: null,  // where the next item of word w goes, while laying out
  postedUpTo: 0,
  // All words, each between line breaks (word w from vocabularyStarts[w]), made in pieces of
  // JOIN_CHUNK words.
  vocabularyPieces: [],
  vocabularyLength: 1,
  vocabularyText: "",
  vocabularyStarts: null
};

