// Word forms: a query word also stands for the site's words that share its stem ("reading"
// finds "read" and "reads", "pakete" finds "paket"), counted a little less than itself
// (RANKING.forms). The index holds the words of the pages as they stand, so the forms are found
// on the query's side: the stem is the word with the endings of its language taken off, step by
// step, as a light stemmer does; the words of the site that start with the stem, in the word
// pieces it leads to, are its forms when their own stem is the same. Every rule only takes
// letters off, so every form starts with the stem. A stem shorter than
// RANKING.forms.shortestStem stands for nothing more: a short stem is the start of too many
// words that mean something else.

// The endings of each language, on folded words (no accents, "ß" as "ss"): steps applied in
// order, each taking off the first of its endings that the word has and that leaves a stem
// long enough. An ending is its pattern's group; the letters the pattern asks for before it
// stay. Light on purpose: plurals, cases and the commonest verb endings, which make
// few words of different meanings one.
var WORD_ENDINGS = {
  // Plurals ("arguments"; not "class", "status", "analysis"), then -ing and -ed, then a final e,
  // so that "handles", "handled", "handling" and "handle" share "handl", and "settings"
  // "setting". No -er, -y or -ly: "reader", "ready" and "readily" are other words than "read".
  en: [[/[^sui](s)$/], [/(ing)$/, /(ed)$/], [/(e)$/]],
  // Plurals and cases, then the endings of adjectives and verbs (Snowball's German steps 1 and
  // 2, without its regions), with the verbs in -ieren and their nouns in -ierung and -ation
  // first: "installieren", "installiert", "installation" and "installer" share "install".
  de: [[/(ierungen|ierung|ationen|ation|ieren|ierten|ierter|iertes|ierte|iert)$/, /(ern)$/, /(em)$/, /(er)$/,
    /(en)$/, /(es)$/, /(e)$/, /[bdfghklmnrt](s)$/], [/(en)$/, /(er)$/, /(est)$/, /[bdfghklmnt](st)$/]],
  // Plurals, then the feminine e and the endings of verbs and their nouns: "fichiers" and
  // "fichier" share "fichi", "installer", "installees" and "installation" share "install".
  fr: [[/eau(x)$/, /(s)$/], [/(ation)$/, /(ent)$/, /(ee)$/, /(er)$/, /(ez)$/, /(e)$/]],
  // A site whose language is not known: the plural s alone, which most languages of the Latin
  // script add and which rarely ends a word otherwise.
  "": [[/[^sui](s)$/]]
};

// Words of four letters or more that nearly every text of a language holds, and few texts of
// another: the site's common words tell its language when the pages declare none.
var LANGUAGE_WORDS = {
  en: "with that this from have which when will there their been were would into also other your more than only each",
  de: "nicht eine einer einen einem oder werden wird sind auch nach wenn sich uber diese durch kann noch dass wurde",
  fr: "dans pour avec sont cette vous nous mais leur etre plus tout fait elle comme peut aussi entre sans"
};

// The language whose endings the site's words take: the one its pages declare (none, "", when
// this has no endings for it), else the one whose words its common words hold most often.
function siteLanguage() {
  if (fullText.language === null) {
    var declared = String(fullText.manifest.lang || "").toLowerCase().split("-")[0];
    fullText.language = !declared ? languageOfCommonWords() : WORD_ENDINGS.hasOwnProperty(declared) ? declared : "";
  }
  return fullText.language;
}

function languageOfCommonWords() {
  var looked = fullText.commonList.slice(0, RANKING.forms.languageWords), best = "", most = RANKING.forms.languageHits - 1;
  Object.keys(LANGUAGE_WORDS).forEach(function (language) {
    var words = LANGUAGE_WORDS[language].split(" ");
    var hits = looked.filter(function (word) { return words.indexOf(word) >= 0; }).length;
    if (hits > most) {
      best = language;
      most = hits;
    }
  });
  return best;
}

// The stem of a folded word in `language`: the word itself when no ending comes off.
function stemOf(word, language) {
  return WORD_ENDINGS[language].reduce(withoutEnding, word);
}

// `word` without the first ending of `step` that leaves a stem long enough.
function withoutEnding(word, step) {
  for (var k = 0; k < step.length; k++) {
    var found = step[k].exec(word), ending = found && found[1];
    if (ending && word.length - ending.length >= RANKING.forms.shortestStem) return word.slice(0, -ending.length);
  }
  return word;
}

// The stem that a term's forms share, or null when it stands for no forms: a word in quotes, one
// written without spaces, or one that loses no ending (the words it starts stand for it already:
// RANKING.prefixes).
function formStem(term) {
  var word = term.text;
  if (term.quoted || UNSPACED_SCRIPT.test(word)) return null;
  var stem = stemOf(word, siteLanguage());
  return stem !== word ? stem : null;
}

// The word pieces that may hold a term's forms.
function formPieces(term) {
  var stem = formStem(term);
  return stem ? wordPiecesFrom(stem, RANKING.forms.pieces) : [];
}

// The site's words other than the term itself that share its stem, those the most sections hold
// first, up to RANKING.forms.words.
function wordForms(term) {
  var stem = formStem(term), language = siteLanguage();
  if (!stem) return [];
  return commonestWithPrefix(stem, RANKING.forms.words, function (word) {
    return word !== term.text && stemOf(word, language) === stem;
  });
}
