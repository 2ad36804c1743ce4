// The one binary search of the engine, for the sorted tables of both searches: the words of the
// list, the pieces of the full-text index and the postings in them.

// The first k of 0...count - 1 for which isBefore(k) is false, or count when there is none:
// isBefore must hold for a leading run of k and for no k after it.
function firstNotBefore(count, isBefore) {
  var low = 0, high = count;
  while (low < high) {
    var middle = (low + high) >> 1;
    if (isBefore(middle)) low = middle + 1;
    else high = middle;
  }
  return low;
}

// The last k of 0...count - 1 for which isNotAfter(k) holds, or 0 when there is none: the entry
// of a table of first values (pieces' first words, words' starts) whose range holds a value.
function lastNotAfter(count, isNotAfter) {
  return Math.max(0, firstNotBefore(count, isNotAfter) - 1);
}
