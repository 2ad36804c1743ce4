// The schedule of the work ahead: the steps that build the index run in the page's idle time,
// in slices short enough that typing and drawing never wait for them.

function now() {
  return performance.now();
}

// Calls work with an idle deadline. Where the browser has no requestIdleCallback (Safari), a
// timer stands in for an idle period of SLICE_MS.
function whenIdle(work) {
  if (window.requestIdleCallback) return window.requestIdleCallback(work);
  return setTimeout(function () {
    var end = now() + SLICE_MS;
    work({ timeRemaining: function () { return Math.max(0, end - now()); } });
  }, 1);
}

// Runs the steps one after the other in idle time, in slices of SLICE_MS at most, then calls
// finished(). A step does a small piece of its part per call and returns true once its part
// is done, so the clock is looked at often; the next piece starts only when one as long as the
// last of its step still fits, and a step's first piece only at the start of a slice, since
// nothing tells yet how long it takes. The browser's idle periods last up to 50 ms: while one
// lasts, the next slice follows as a task of its own (posted through a message channel, which
// runs ahead of any timer), so that input and drawing can still come in between.
function workAhead(steps, finished) {
  var step = 0, last = -1;  // how long the last piece of this step took; -1 before its first
  var channel = new MessageChannel(), queued = null;
  channel.port1.onmessage = function () { queued(); };
  function slice(deadline) {
    var stop = now() + Math.min(SLICE_MS, deadline.timeRemaining());
    for (var ran = false; step < steps.length; ran = true) {
      var began = now();
      if (ran && (last < 0 || began + last > stop)) break;
      var done = steps[step]();
      last = done ? -1 : now() - began;
      if (done) step++;
    }
    if (step >= steps.length) {
      channel.port1.close();
      finished();
    } else if (deadline.timeRemaining() > Math.max(last, 1)) {
      queued = function () { slice(deadline); };
      channel.port2.postMessage(null);
    } else {
      whenIdle(slice);
    }
  }
  whenIdle(slice);
}
