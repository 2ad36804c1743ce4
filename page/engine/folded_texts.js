// The folded captions: folded PIECE_ITEMS at a time in the work ahead (foldStep), or, for a
// search that comes first, only those that may hold its rarest piece (itemsHoldingUnfolded),
// and the look-ups over the folded pieces.

// The captions of the items numbered in `items`, one per line.
function captionLines(items) {
  return items.map(captionOf).join("\n");
}

var MARKUP_OR_NON_ASCII = /[<&\u0080-\uffff]/;

// The items numbered in `items` in two lists: those whose captions are plain ASCII, and the
// others, which are folded apart so that they do not slow the plain ones down.
function plainAndOthers(items) {
  var plain = [], others = [];
  items.forEach(function (i) {
    (MARKUP_OR_NON_ASCII.test(captionOf(i)) ? others : plain).push(i);
  });
  return [plain, others];
}

// The folded captions of the items numbered in `items`, joined by line breaks.
function foldedLines(items) {
  return foldJoined(visibleText(captionLines(items)));
}

// Folds the captions of the items numbered in `items`, each kind all at once.
function foldItems(items) {
  foldParts(plainAndOthers(items));
}

function foldParts(parts) {
  parts.forEach(function (part) {
    if (part.length) cutFolded(part, foldedLines(part), null);
  });
}

// Sets folded[] for the items numbered in `items` from `joined`, their folded texts joined
// by line breaks, and their places counted from `base` in starts[] when that is given.
function cutFolded(items, joined, base) {
  for (var k = 0, at = 0; k < items.length; k++) {
    var next = k + 1 < items.length ? joined.indexOf("\n", at) : joined.length;
    index.folded[items[k]] = joined.substring(at, next);
    if (base !== null) index.starts[items[k]] = base + at;
    at = next + 1;
  }
}

// A step of the work ahead: folds the next piece; once all are folded, makes the table that
// finds an item by its place. True once the index is folded.
function foldStep() {
  if (index.stage >= STAGE.FOLDED) return true;
  var count = itemCount(), i;
  if (!index.starts) index.starts = new Int32Array(count + 2);
  if (index.foldedUpTo < count) {
    var items = [], end = Math.min(count, index.foldedUpTo + PIECE_ITEMS);
    for (i = index.foldedUpTo + 1; i <= end; i++) items.push(i);
    var parts = plainAndOthers(items), piece;
    if (!parts[0].length || !parts[1].length) {
      piece = foldedLines(items);  // all of one kind: folded in one go, in order
    } else {
      foldParts(parts);
      piece = items.map(function (item) { return index.folded[item]; }).join("\n");
    }
    cutFolded(items, piece, index.joinedLength);
    index.pieces.push(piece);
    index.joinedLength += piece.length + 1;
    index.foldedUpTo = end;
    return false;
  }
  var starts = index.starts, blockItems = new Int32Array((index.joinedLength >> BLOCK_SHIFT) + 1);
  starts[count + 1] = index.joinedLength;
  for (var b = 0, item = 1; b < blockItems.length; b++) {
    while (item < count && starts[item + 1] <= b << BLOCK_SHIFT) item++;
    blockItems[b] = item;
  }
  index.blockItems = blockItems;
  index.stage = STAGE.FOLDED;
  return true;
}

function foldAll() {
  while (!foldStep());
}

// The item whose folded text holds position `at`, counted over all pieces.
function itemAt(at) {
  var starts = index.starts, i = index.blockItems[at >> BLOCK_SHIFT];
  while (starts[i + 1] <= at) i++;
  return i;
}

// The first item from i on whose folded text holds `text` (never a line break), or Infinity.
// Needs the folded stage.
function nextItemWith(text, i) {
  var pieces = index.pieces, starts = index.starts;
  for (var p = Math.floor((i - 1) / PIECE_ITEMS); p < pieces.length; p++) {
    var base = starts[p * PIECE_ITEMS + 1];
    var at = pieces[p].indexOf(text, Math.max(0, starts[i] - base));
    if (at >= 0) return itemAt(base + at);
  }
  return Infinity;
}

var REGEXP_SPECIALS = /[\\^$.*+?()[\]{}|/-]/g;
var unfoldedLook = { piece: null, items: null };  // the last answer of itemsHoldingUnfolded

// Before all captions are folded: the items whose folded caption holds `piece` (a text
// without blanks), folding on the way only the captions that may hold it. A caption of plain
// ASCII without tags or entities folds to its own letters and digits in lower case, so a
// look for the piece in it, blind to case, decides; any other caption is folded to be sure.
function itemsHoldingUnfolded(piece) {
  if (unfoldedLook.piece === piece) return unfoldedLook.items;
  var mayHold = new RegExp("[<&\\u0080-\\uffff]|" + piece.replace(REGEXP_SPECIALS, "\\$&"), "i");
  var folded = index.folded, found = [], unfolded = [], i, count = itemCount();
  for (i = 1; i <= count; i++) {
    if (folded[i] === undefined && mayHold.test(captionOf(i))) unfolded.push(i);
  }
  foldItems(unfolded);
  for (i = 1; i <= count; i++) if (folded[i] !== undefined && folded[i].indexOf(piece) >= 0) found.push(i);
  unfoldedLook = { piece: piece, items: found };
  return found;
}
