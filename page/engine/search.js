// A search from the query to its results in rank order, without the page: the plan, its
// tiers, the results of common spellings of its slips after them, or, when nothing matches,
// the items one slip away. The page shows what findResults returns.

// Adds the results of the plan with its slips respelled, after the exact ones; returns that
// plan, or null when it adds nothing. Only a search whose best results are inside words can
// hold a word that starts no word of the list.
function addRespelled(ranking, tiers, plan) {
  if (tiers[TIER_PHRASE].length + tiers[TIER_WHOLE_WORDS].length + tiers[TIER_WORD_STARTS].length) return null;
  var fixed = respelled(plan);
  if (!fixed) return null;
  var before = ranking.length;
  ranking.add(onlyIn(fixed, plan), fixed);
  return ranking.length > before ? fixed : null;
}

function textsOf(groups) {
  return groups.map(function (g) { return g.text; });
}

// The results of a query: { plan, ranking, near (results of similar spellings only), fixed
// (the respelled plan whose results follow, or null), needles (the folded texts to mark) }.
function findResults(raw) {
  var plan = parseQuery(String(raw).replace(/^\s+|\s+$/g, ""));
  var ranking = new Ranking();
  var tiers = collect(plan);
  var near = false, fixed = null;
  ranking.add(tiers, plan);
  if (ranking.length && plan.groups.length) fixed = addRespelled(ranking, tiers, plan);
  if (!ranking.length && plan.groups.length) {
    ranking.add([findNear(plan)], null);
    near = ranking.length > 0;
  }
  var needles = textsOf(plan.groups);
  return { plan: plan, ranking: ranking, near: near, fixed: fixed,
    needles: fixed ? needles.concat(textsOf(fixed.groups)) : needles };
}
