// The words of the list: gathered from the folded texts (gatherStep), their postings laid out
// (postStep) and joined into one text (vocabularyStep), each a step of the work ahead that
// takes the index to its next stage; then the look-ups a search makes over them. The words are
// looked up in a hash table of their own, straight from the folded text: a text is cut out
// only for a word met the first time.

// `array`, or a copy twice as long when it holds fewer than `need` numbers.
function enlarged(array, need) {
  if (need <= array.length) return array;
  var bigger = new array.constructor(Math.max(need, array.length * 2));
  bigger.set(array);
  return bigger;
}

function hashOf(text, from, to) {
  for (var h = 0x811c9dc5, k = from; k < to; k++) h = Math.imul(h ^ text.charCodeAt(k), 16777619);
  return h;
}

// The slot of wordSlots that holds the word text[from...to), or the free slot where it goes.
function slotOf(text, from, to, hash) {
  var slots = index.wordSlots, hashes = index.wordHashes, vocabulary = index.vocabulary, mask = slots.length - 1;
  for (var slot = hash & mask; slots[slot]; slot = (slot + 1) & mask) {
    var word = vocabulary[slots[slot] - 1];
    if (hashes[slots[slot] - 1] !== hash || word.length !== to - from) continue;
    for (var k = 0; k < word.length && word.charCodeAt(k) === text.charCodeAt(from + k); k++);
    if (k === word.length) return slot;
  }
  return slot;
}

// The number of `text` in the vocabulary, or -1 when no item holds that word.
function wordNumber(text) {
  return index.wordSlots[slotOf(text, 0, text.length, hashOf(text, 0, text.length))] - 1;
}

// The number of the word text[from...to), added to the vocabulary when it is new.
function gatheredWord(text, from, to) {
  var hash = hashOf(text, from, to), slot = slotOf(text, from, to, hash);
  if (index.wordSlots[slot]) return index.wordSlots[slot] - 1;
  var w = index.vocabulary.length;
  index.vocabulary.push(text.slice(from, to));
  index.wordHashes = enlarged(index.wordHashes, w + 1);
  index.wordCounts = enlarged(index.wordCounts, w + 1);
  index.wordItems = enlarged(index.wordItems, w + 1);
  index.lastItemOf = enlarged(index.lastItemOf, w + 1);
  index.wordHashes[w] = hash;
  index.wordCounts[w] = index.wordItems[w] = index.lastItemOf[w] = 0;
  index.wordSlots[slot] = w + 1;
  if (2 * index.vocabulary.length > index.wordSlots.length) spreadWords();
  return w;
}

// Doubles the table of words, which is never more than half full.
function spreadWords() {
  var mask = 2 * index.wordSlots.length - 1, slots = new Int32Array(mask + 1);
  for (var w = 0; w < index.vocabulary.length; w++) {
    for (var slot = index.wordHashes[w] & mask; slots[slot]; slot = (slot + 1) & mask);
    slots[slot] = w + 1;
  }
  index.wordSlots = slots;
}

// Gathers the words of the items up to `end`; at the last item the index is gathered.
function gatherWordsUpTo(end) {
  if (index.stage >= STAGE.GATHERED) return;
  if (!index.itemWordsEnd) index.itemWordsEnd = new Int32Array(itemCount() + 1);
  for (var i = index.wordsGatheredUpTo + 1; i <= end; i++) {
    var t = index.folded[i];
    for (var at = 0, next; at < t.length - 1; at = next) {
      next = t.indexOf(" ", at + 1);
      var w = gatheredWord(t, at + 1, next);
      index.wordCounts[w]++;
      if (index.lastItemOf[w] === i) continue;
      index.lastItemOf[w] = i;
      index.wordItems[w]++;
      if (index.wordsMet % BLOCK === 0) {
        index.itemWordBlocks.push(new Int32Array(BLOCK));
        index.itemPlaceBlocks.push(new Int32Array(BLOCK));
      }
      index.itemWordBlocks[index.wordsMet >> BLOCK_BITS][index.wordsMet % BLOCK] = w;
      index.itemPlaceBlocks[index.wordsMet >> BLOCK_BITS][index.wordsMet % BLOCK] = at;
      index.wordsMet++;
    }
    index.itemWordsEnd[i] = index.wordsMet;
  }
  index.wordsGatheredUpTo = end;
  if (end >= itemCount()) index.stage = STAGE.GATHERED;
}

// A step of the work ahead, once the index is folded.
function gatherStep() {
  gatherWordsUpTo(Math.min(itemCount(), index.wordsGatheredUpTo + GATHER_CHUNK));
  return index.stage >= STAGE.GATHERED;
}

// A step of the work ahead, once the index is gathered: lays out the postings of the next
// items. The first calls only make room: they give each word its place in a segment, then
// make the segments' tables, one a call.
function postStep() {
  if (index.stage >= STAGE.POSTED) return true;
  var count = itemCount(), w, k;
  if (!index.postStart) {
    index.postStart = new Int32Array(index.vocabulary.length);
    index.wordSegment = new Int32Array(index.vocabulary.length);
    index.segmentSizes = [];
    for (w = 0, k = 0; w < index.vocabulary.length; w++) {
      if (k > 0 && k + index.wordItems[w] > SEGMENT) {
        index.segmentSizes.push(k);
        k = 0;
      }
      index.wordSegment[w] = index.segmentSizes.length;
      index.postStart[w] = k;
      k += index.wordItems[w];
    }
    index.segmentSizes.push(k);
    index.postCursor = index.postStart.slice(0);
    return false;
  }
  if (index.segmentPlaces.length < index.segmentSizes.length) {
    if (index.segmentItems.length === index.segmentPlaces.length) index.segmentItems.push(new Int32Array(index.segmentSizes[index.segmentItems.length]));
    else index.segmentPlaces.push(new Int32Array(index.segmentSizes[index.segmentPlaces.length]));
    return false;
  }
  var end = Math.min(count, index.postedUpTo + JOIN_CHUNK), wordsEnd = index.itemWordsEnd, cursor = index.postCursor;
  var wordBlocks = index.itemWordBlocks, placeBlocks = index.itemPlaceBlocks, segment = index.wordSegment;
  for (var i = index.postedUpTo + 1; i <= end; i++) {
    for (k = wordsEnd[i - 1]; k < wordsEnd[i]; k++) {
      w = wordBlocks[k >> BLOCK_BITS][k % BLOCK];
      var at = cursor[w]++;
      index.segmentItems[segment[w]][at] = i;
      index.segmentPlaces[segment[w]][at] = placeBlocks[k >> BLOCK_BITS][k % BLOCK];
    }
  }
  index.postedUpTo = end;
  if (index.postedUpTo < count) return false;
  index.itemWordBlocks = index.itemPlaceBlocks = index.itemWordsEnd = index.postCursor = index.lastItemOf = null;
  index.stage = STAGE.POSTED;
  return true;
}

// A step of the work ahead, once the postings are laid out: joins the next words into the
// text that finds the words holding a piece; at the last the index is ready.
function vocabularyStep() {
  if (index.stage >= STAGE.READY) return true;
  var done = index.vocabularyPieces.length * JOIN_CHUNK, end = Math.min(index.vocabulary.length, done + JOIN_CHUNK);
  if (!index.vocabularyStarts) index.vocabularyStarts = new Int32Array(index.vocabulary.length + 1);
  if (done < index.vocabulary.length) {
    for (var w = done; w < end; w++) {
      index.vocabularyStarts[w] = index.vocabularyLength;
      index.vocabularyLength += index.vocabulary[w].length + 1;
    }
    index.vocabularyPieces.push(index.vocabulary.slice(done, end).join("\n"));
    return false;
  }
  index.vocabularyStarts[index.vocabulary.length] = index.vocabularyLength;
  index.vocabularyText = "\n" + index.vocabularyPieces.join("\n") + "\n";
  index.vocabularyPieces = null;
  index.stage = STAGE.READY;
  return true;
}

// Every word of the list, gathering them now if the work ahead has not yet.
function allWords() {
  foldAll();
  gatherWordsUpTo(itemCount());
  return index.vocabulary;
}

// The word at position `at` of vocabularyText.
function wordAt(at) {
  var starts = index.vocabularyStarts;
  return lastNotAfter(index.vocabulary.length, function (w) { return starts[w] <= at; });
}

// Calls visit(w, offset) for each word w of the list that holds `piece` (a text without
// blanks), with where the piece first stands in it. Needs the ready stage, as do the look-ups
// below.
function eachWordHolding(piece, visit) {
  for (var at = index.vocabularyText.indexOf(piece); at >= 0;) {
    var w = wordAt(at);
    visit(w, at - index.vocabularyStarts[w]);
    at = index.vocabularyText.indexOf(piece, index.vocabularyStarts[w + 1]);
  }
}

// How many postings the words holding `piece` have: at least as many as the items holding it.
function postingsHolding(piece) {
  var total = 0;
  eachWordHolding(piece, function (w) { total += index.wordItems[w]; });
  return total;
}

// Per item, for the search at hand: a mark (a byte, zero again once the search is done) and
// a number. Made at the first search that needs them.
var itemMarks = null;
var itemPlacesFound = null;

function scratchForItems() {
  if (!itemMarks) {
    itemMarks = new Uint8Array(itemCount() + 1);
    itemPlacesFound = new Int32Array(itemCount() + 1);
  }
}

// The items that hold `piece` in some word, in list order.
function itemsOfWordsHolding(piece) {
  var holding = [], found = [], k;
  eachWordHolding(piece, function (w) { holding.push(w); });
  if (holding.length === 1) {
    var first = index.postStart[holding[0]];
    return index.segmentItems[index.wordSegment[holding[0]]].subarray(first, first + index.wordItems[holding[0]]);
  }
  scratchForItems();
  holding.forEach(function (w) {
    var items = index.segmentItems[index.wordSegment[w]];
    for (k = index.postStart[w]; k < index.postStart[w] + index.wordItems[w]; k++) {
      if (!itemMarks[items[k]]) {
        itemMarks[items[k]] = 1;
        found.push(items[k]);
      }
    }
  });
  var sorted = new Int32Array(found.length);
  for (k = 0; k < found.length; k++) {
    sorted[k] = found[k];
    itemMarks[found[k]] = 0;
  }
  return sorted.sort();
}
