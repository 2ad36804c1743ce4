// The generated search page at 100,000 items, in the browser engine the program embeds
// (QtWebEngine, offscreen): how long a typical query and a one-letter query take, how soon the
// page is ready beside the same engine.js with an engine that does nothing (the item data
// alone), how long the first search takes when it comes with the page (?q=), and how long the
// engine's idle-time work holds the page at a time. Where Debian's Lunr is installed, the same
// data is indexed and searched with it in the same page for comparison.
//
// Times are measured inside the page with performance.now(): a query runs from setting the field
// through dolt() to the results laid out (a forced layout), so it includes rendering.
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/files/text_file.h"
#include "core/searchpage/script_assembly.h"
#include "tests/data/driver/page_driver.h"

namespace {

using tolvane::LineList;
using tolvane::page::PageSite;
using tolvane::page::PageView;

constexpr int kItems = 100000;
constexpr const char* kLunr = "/usr/share/javascript/lunr/lunr.min.js";

// The words of the generated captions, most frequent first: common English words, then made-up
// words of two to four syllables, every 25th of them with an accent. Word r (from 1) turns up
// with a frequency proportional to 1/r, as words of real text do.
std::vector<std::string> Vocabulary() {
    std::vector<std::string> words = {
        "the",     "of",     "and",    "to",       "in",      "for",      "on",      "with",
        "at",      "by",     "from",   "about",    "our",     "new",      "how",     "guide",
        "news",    "page",   "home",   "report",   "annual",  "history",  "garden",  "river",
        "house",   "market", "town",   "school",   "music",   "church",   "bridge",  "station",
        "museum",  "recipe", "travel", "winter",   "summer",  "festival", "meeting", "council",
        "sports",  "club",   "forest", "mountain", "lake",    "village",  "harbour", "street",
        "library", "photos", "events", "archive",  "project", "notes",    "family",  "kitchen",
        "north",   "south",  "east",   "west",     "centre",  "park",     "walks",   "trains"};
    const char* syllables[] = {"ka",  "lo",  "mi",  "ra", "ten", "vo",  "sul", "den", "bri", "mar",
                               "tho", "que", "lin", "sa", "pe",  "dor", "ful", "gra", "nis", "ve",
                               "cor", "ta",  "lum", "be", "sto", "ri",  "han", "zel", "po",  "mun"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> syllable(0, 29), length(2, 4);
    const char* accents[][2] = {{"e", "é"}, {"u", "ü"}, {"a", "à"}, {"o", "ö"}};
    while (words.size() < 30000) {
        std::string word;
        for (int n = length(random); n > 0; --n)
            word += syllables[syllable(random)];
        if (words.size() % 25 == 0) {
            const auto& accent = accents[words.size() / 25 % 4];
            const std::size_t at = word.find(accent[0]);
            if (at != std::string::npos)
                word.replace(at, 1, accent[1]);
        }
        words.push_back(word);
    }
    return words;
}

// Captions of about 50 characters, with a little HTML and an entity here and there.
LineList MakeItems(const std::vector<std::string>& words) {
    std::vector<double> weights;
    for (std::size_t r = 1; r <= words.size(); ++r)
        weights.push_back(1.0 / r);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> percent(0, 99);
    LineList items;
    for (int i = 1; i <= kItems; ++i) {
        std::string caption;
        while (caption.size() < 45) {
            std::string word = words[pick(random)];
            if (caption.empty())
                word[0] = static_cast<char>(std::toupper(word[0]));
            const int kind = percent(random);
            if (kind < 4)
                word = "<b>" + word + "</b>";
            if (kind == 5)
                word = "&amp;";
            caption += (caption.empty() ? "" : " ") + word;
        }
        items.PushBack("section-" + std::to_string(i % 97) + "/page-" + std::to_string(i) +
                       ".html=" + caption);
    }
    return items;
}

// The second and the fourth word of an item's caption, as a visitor remembers a title.
QString TwoWordsOf(std::string_view line) {
    QString caption = QString::fromUtf8(line.substr(line.find('=') + 1));
    caption.remove("<b>").remove("</b>");
    const QStringList words = caption.split(' ', Qt::SkipEmptyParts);
    return words.value(1) + " " + words.value(3);
}

const QStringList kOneLetter = {"a", "e", "s", "t", "o", "r", "m"};

// What visitors type: content words of every frequency (rank 100 is in about 1% of the items,
// rank 8000 in a few), word pairs, two words of one caption, a prefix being typed, an accented
// word typed without its accent, a phrase and an exclusion.
QStringList TypicalQueries(const std::vector<std::string>& words, const LineList& items) {
    const auto w = [&words](std::size_t rank) { return QString::fromStdString(words[rank - 1]); };
    QString accented;
    for (std::size_t r = 500; accented.isEmpty(); ++r) {
        if (w(r).contains(QChar(0xE9)))
            accented = w(r).replace(QChar(0xE9), 'e');
    }
    return {w(23),
            w(120),
            w(250),
            w(500),
            w(1000),
            w(2000),
            w(4000),
            w(8000),
            w(150) + " " + w(700),
            TwoWordsOf(items[31336]),
            w(300).left(4),
            accented,
            "\"" + w(17) + " " + w(18) + "\"",
            w(25) + " -" + w(26),
            w(60) + " " + w(61)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() * 95 + 99) / 100 - 1];
}

std::vector<double> Numbers(const QString& json) {
    std::vector<double> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
        out.push_back(v.toDouble());
    }
    return out;
}

QString JsList(const QStringList& list) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson());
}

// Runs every query `rounds` times through the page's own field and button function.
std::vector<double> TimeQueries(PageView& view, const QStringList& queries, int rounds) {
    const QString script = QString(R"js(JSON.stringify((function (queries, rounds) {
      var field = document.forms.form1.sub, times = [];
      for (var r = 0; r < rounds; r++) {
        for (var k = 0; k < queries.length; k++) {
          field.value = queries[k];
          var start = performance.now();
          dolt();
          void document.body.offsetHeight;
          times.push(performance.now() - start);
        }
      }
      return times;
    })(%1, %2)))js")
                               .arg(JsList(queries))
                               .arg(rounds);
    return Numbers(view.Text(script));
}

// Times every idle callback of the page, from before the page's own scripts run.
const char* const kIdleTimer = R"js(
  window.tvIdleSlices = [];
  if (window.requestIdleCallback) {
    var askIdle = window.requestIdleCallback.bind(window);
    window.requestIdleCallback = function (work, options) {
      return askIdle(function (deadline) {
        var start = performance.now();
        work(deadline);
        window.tvIdleSlices.push(performance.now() - start);
      }, options);
    };
  })js";

// One fresh load: from the start of navigation to the end of the DOMContentLoaded handlers, and
// how long those handlers ran (where a ?q= search runs).
struct LoadTimes {
    std::vector<double> ready, handlers, longest_idle_slice;
};

void TimeIdleCallbacks(PageView& view) {
    QWebEngineScript timer;
    timer.setSourceCode(kIdleTimer);
    timer.setInjectionPoint(QWebEngineScript::DocumentCreation);
    timer.setWorldId(QWebEngineScript::MainWorld);
    view.View().page()->scripts().insert(timer);
}

// Waits until the page has asked for no idle callback for a second: its work ahead is done.
void WaitForIdleWork(PageView& view) {
    int seen = -1;
    for (int waited = 0; waited < 120; ++waited) {
        const int slices = view.Run("window.tvIdleSlices.length")->toInt();
        if (slices == seen)
            return;
        seen = slices;
        QTest::qWait(1000);
    }
}

LoadTimes TimeLoads(const QUrl& page, const QString& query, int runs) {
    LoadTimes times;
    for (int run = 0; run < runs; ++run) {
        PageView view;
        TimeIdleCallbacks(view);
        QUrl url = page;
        if (!query.isEmpty())
            url.setQuery("q=" + query);
        if (!view.Load(url, 60000))
            return {};
        view.WaitFor("performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd > 0",
                     60000);
        const QString timing = "performance.getEntriesByType('navigation')[0].";
        times.ready.push_back(view.Run(timing + "domContentLoadedEventEnd")->toDouble());
        times.handlers.push_back(
            view.Run(timing + "domContentLoadedEventEnd - " + timing + "domContentLoadedEventStart")
                ->toDouble());
        if (!query.isEmpty() &&
            view.Run("document.querySelectorAll('a.tv-link').length")->toInt() == 0) {
            std::fprintf(stderr, "page_search_bench: the ?q= search showed nothing\n");
            std::exit(1);
        }
        WaitForIdleWork(view);
        times.longest_idle_slice.push_back(
            view.Run("Math.max.apply(null, window.tvIdleSlices.concat([0]))")->toDouble());
    }
    return times;
}

void Row(const char* what, const std::vector<double>& times, const char* target, double limit) {
    const double median = Median(times);
    std::printf("%-44s %9.2f %9.2f %9.2f   %-10s %s\n", what, median, Percentile95(times),
                Max(times), target,
                limit <= 0        ? ""
                : median <= limit ? "met"
                                  : "MISSED");
}

void Figure(const char* what, double value, const char* target, double limit) {
    std::printf("%-44s %9.2f %9s %9s   %-10s %s\n", what, value, "", "", target,
                value <= limit ? "met" : "MISSED");
}

// Lunr over the same captions' text in the same page, when Debian's libjs-lunr is there.
void CompareWithLunr(PageView& view, const QStringList& typical_queries) {
    QFile file(kLunr);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("lunr: %s not installed; no comparison\n", kLunr);
        return;
    }
    view.Run(QString::fromUtf8(file.readAll()));
    const double build = view.Run(R"js((function () {
      var start = performance.now();
      window.lunrIndex = lunr(function () {
        this.ref("i");
        this.field("t");
        for (var i = 1; i <= Keyword[0]; i++) {
          this.add({ i: i, t: String(Keyword[i]).replace(/<[^>]*>/g, "") });
        }
      });
      return performance.now() - start;
    })())js",
                                  600000)
                             ->toDouble();
    const auto time_lunr = [&view](const QStringList& queries) {
        return Numbers(view.Text(QString(R"js(JSON.stringify((function (queries) {
          var times = [];
          for (var r = 0; r < 5; r++) queries.forEach(function (q) {
            var start = performance.now();
            window.lunrIndex.search(q);
            times.push(performance.now() - start);
          });
          return times;
        })(%1)))js")
                                     .arg(JsList(queries))));
    };
    QStringList typical;
    for (QString q : typical_queries)
        typical << q.remove('"');
    QStringList prefixes;
    for (const QString& q : kOneLetter)
        prefixes << q + "*";
    std::printf("\nLunr 2.3.9 (libjs-lunr), same captions, index in memory:\n");
    std::printf("%-44s %9.0f\n", "  index build (ms)", build);
    Row("  typical query, lunr syntax, no rendering", time_lunr(typical), "", 0);
    Row("  one-letter prefix query (a*), no rendering", time_lunr(prefixes), "", 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As root (CI), the browser engine refuses to start inside its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    PageSite site;
    const std::vector<std::string> words = Vocabulary();
    const LineList items = MakeItems(words);
    const QStringList typical = TypicalQueries(words, items);
    const QUrl page = site.Build(items);
    const std::size_t script_bytes = site.PageFile("engine.js").size();
    // The same data statements with an engine that does nothing: the floor of page ready.
    PageSite bare_site;
    // The build puts the additional tags' statement before the loop's marker; never run here.
    tolvane::WriteText(
        bare_site.Folder() + "system/engine.txt",
        "function unused() {\n" + std::string(tolvane::kEngineMarker) + " i++) {}\n}\n");
    const QUrl bare_page = bare_site.Build(items);

    std::printf("Search page with %d items (engine.js %.1f MB), QtWebEngine offscreen, in ms\n",
                kItems, script_bytes / 1e6);
    std::printf("%-44s %9s %9s %9s   %-10s\n", "measure", "median", "p95", "max", "target");
    // Fresh loads of the page and of its floor, taken in turn.
    LoadTimes loads, bare_loads, asked_loads;
    for (int round = 0; round < 3; ++round) {
        for (auto [times, url, query] :
             {std::tuple{&bare_loads, bare_page, QString()}, std::tuple{&loads, page, QString()},
              std::tuple{&asked_loads, page, typical.front()}}) {
            const LoadTimes one = TimeLoads(url, query, 1);
            times->ready.insert(times->ready.end(), one.ready.begin(), one.ready.end());
            times->handlers.insert(times->handlers.end(), one.handlers.begin(), one.handlers.end());
            times->longest_idle_slice.insert(times->longest_idle_slice.end(),
                                             one.longest_idle_slice.begin(),
                                             one.longest_idle_slice.end());
        }
    }
    std::printf("%-44s %9.2f (first load %.2f)\n", "page ready, engine that does nothing",
                Median(bare_loads.ready), bare_loads.ready.front());
    Row("page ready, no search yet", loads.ready, "", 0);
    std::printf("%-44s first load %.2f\n", "", loads.ready.front());
    Figure("  ratio to the engine that does nothing",
           Median(loads.ready) / Median(bare_loads.ready), "<= 1.15", 1.15);
    Row("first search at DOMContentLoaded (?q=)", asked_loads.handlers, "< 100", 100);
    std::printf("%-44s first load %.2f\n", "", asked_loads.handlers.front());
    Row("longest idle-time slice after loading", loads.longest_idle_slice, "< 10", 10);

    PageView view;
    TimeIdleCallbacks(view);
    if (!view.Load(page, 60000)) {
        std::fprintf(stderr, "page_search_bench: the page did not load\n");
        return 1;
    }
    view.WaitFor("document.getElementById('tolvane-results')", 60000);
    Row("first query, captions not folded yet", TimeQueries(view, {"garden"}, 1), "", 0);
    WaitForIdleWork(view);  // the queries below are those of a visitor who came a moment ago
    TimeQueries(view, typical, 1);  // warm up the compiled code
    const std::vector<double> typical_times = TimeQueries(view, typical, 5);
    Row("typical query (15 queries x 5)", typical_times, "<= 5.5", 5.5);
    Figure("  typical query, p95", Percentile95(typical_times), "<= 25", 25);
    Row("  a word in about 10% of the items",
        TimeQueries(view, {QString::fromStdString(words[7])}, 5), "", 0);
    Row("one-letter query (7 letters x 3)", TimeQueries(view, kOneLetter, 3), "<= 10", 10);
    Row("no match, similar-spelling search", TimeQueries(view, {"gardne", "histroy report"}, 3), "",
        0);
    std::printf(
        "%-44s %9.1f MB\n", "JS heap in use after the searches",
        view.Run("performance.memory ? performance.memory.usedJSHeapSize : 0")->toDouble() / 1e6);
    CompareWithLunr(view, typical);
    return 0;
}
