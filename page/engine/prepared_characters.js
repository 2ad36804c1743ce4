// The searches of one character, prepared in the work ahead once the index is ready: a live
// search asks for a visitor's first letter before anything else, and nearly every item holds
// it. prepareStep counts the items holding each letter and digit, so that such a search ranks
// only the items where it starts a word and still says at once how many items it finds.

var PREPARED_CHARACTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
var POSTINGS_PER_STEP = 20000;
var itemsHoldingCharacter = {};  // character -> the number of items holding it, once counted
var preparing = { at: 0, position: 0, count: 0, seen: null };  // seen[i]: 1 + the number of
                                                               // the last character found in i

function prepareStep() {
  var c = PREPARED_CHARACTERS.charAt(preparing.at), count = itemCount();
  if (!c) return true;
  if (!preparing.seen) preparing.seen = new Uint8Array(count + 1);
  var seen = preparing.seen;
  for (var budget = POSTINGS_PER_STEP; budget > 0;) {
    var at = index.vocabularyText.indexOf(c, preparing.position);
    if (at < 0) {
      itemsHoldingCharacter[c] = preparing.count;
      preparing.at++;
      preparing.position = preparing.count = 0;
      return preparing.at >= PREPARED_CHARACTERS.length;
    }
    var w = wordAt(at);
    var items = index.segmentItems[index.wordSegment[w]];
    for (var k = index.postStart[w]; k < index.postStart[w] + index.wordItems[w]; k++) {
      if (seen[items[k]] !== preparing.at + 1) {
        seen[items[k]] = preparing.at + 1;
        preparing.count++;
      }
    }
    budget -= index.wordItems[w] + 1;
    preparing.position = index.vocabularyStarts[w + 1];
  }
  return false;
}
