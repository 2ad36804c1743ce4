"use strict";
// The work ahead without requestIdleCallback (as in Safari): timers stand in for idle time,
// every step runs to its end in order, and the end is told once.

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEngine } = require("./engine_harness.js");

test("runs the steps in order in slices, then says it is done", async () => {
  const engine = loadEngine(["one", "two"]);
  const calls = [];
  const step = (name, pieces) => () => {
    calls.push(name);
    return --pieces === 0;
  };
  await new Promise((resolve) => {
    engine.workAhead([step("a", 3), step("b", 1), step("c", 2)], resolve);
  });
  assert.deepEqual(calls, ["a", "a", "a", "b", "c", "c"]);
});

test("builds the whole index through the real steps", async () => {
  const engine = loadEngine(["garden tools", "tool shed"]);
  const steps = [engine.foldStep, engine.gatherStep, engine.postStep, engine.vocabularyStep, engine.prepareStep];
  await new Promise((resolve) => engine.workAhead(steps, resolve));
  assert.equal(engine.index.stage, engine.STAGE.READY);
  assert.equal(engine.itemsHoldingCharacter.t, 2);
});
