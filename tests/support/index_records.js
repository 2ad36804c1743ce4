"use strict";
// The records in which the tests hand a full-text index, or the pages to index, between Node
// and C++ (tests/support/index_records.h reads and writes the same): one record a line, each
// field its length in UTF-8 bytes, ":", then its bytes, so that a field holds any text.

function record(...fields) {
  return fields.map((field) => {
    const text = String(field);
    return Buffer.byteLength(text) + ":" + text;
  }).join("") + "\n";
}

// The records of `bytes` (a Buffer), each a list of fields (strings).
function readRecords(bytes) {
  const records = [];
  let at = 0;
  while (at < bytes.length) {
    const fields = [];
    while (bytes[at] !== 0x0a) {
      const colon = bytes.indexOf(0x3a, at);
      const length = Number(bytes.toString("latin1", at, colon));
      fields.push(bytes.toString("utf8", colon + 1, colon + 1 + length));
      at = colon + 1 + length;
    }
    records.push(fields);
    at++;
  }
  return records;
}

module.exports = { record, readRecords };
