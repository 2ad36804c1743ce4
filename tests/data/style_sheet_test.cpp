// The seven style sheets on a real page: readable contrast for every text the page shows,
// visible focus rings, targets a pointer hits easily, the search button beside the field and no
// sideways scrolling in a narrow window, and seven distinct looks. Everything is read from the
// browser's computed styles and boxes.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>

#include "core/files/text_file.h"
#include "core/items/item_list.h"
#include "tests/data/driver/page_driver.h"
#include "tests/data/style_fixture.h"
#include "tests/support/fault_env.h"

namespace tolvane::page {
namespace {

// WCAG contrast of an element's text against what lies behind it. The backdrop is composed from
// the element's ancestors' background colours and gradient colour stops (every stop is tried),
// over the white canvas; the worst case counts. A focus ring is measured the same way against
// what lies where it is drawn.
const QString kContrastScript = R"js(
function tvColour(text) {
  var m = /rgba?\(([^)]+)\)/.exec(text);
  if (!m) return null;
  var p = m[1].split(/[\s,\/]+/).filter(Boolean).map(Number);
  return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
}
function tvOver(top, below) {
  return { r: top.r * top.a + below.r * (1 - top.a), g: top.g * top.a + below.g * (1 - top.a),
           b: top.b * top.a + below.b * (1 - top.a), a: 1 };
}
function tvLuminance(c) {
  function ch(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); }
  return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}
function tvRatio(a, b) {
  var x = tvLuminance(a), y = tvLuminance(b);
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}
function tvAncestry(element) {
  var chain = [];
  for (var e = element; e; e = e.parentElement) chain.unshift(e);
  return chain;
}
// The colours that may lie where the elements of `chain` (outermost first) paint one over
// another.
function tvCompose(chain) {
  var backdrops = [{ r: 255, g: 255, b: 255, a: 1 }];
  chain.forEach(function (element) {
    var style = getComputedStyle(element);
    var colour = tvColour(style.backgroundColor);
    var stops = (style.backgroundImage.match(/rgba?\([^)]+\)/g) || []).map(tvColour);
    var next = [];
    backdrops.forEach(function (b) {
      var base = colour && colour.a > 0 ? tvOver(colour, b) : b;
      if (stops.length) stops.forEach(function (s) { next.push(tvOver(s, base)); });
      else next.push(base);
    });
    backdrops = next;
  });
  return backdrops;
}
function tvBackdrops(element) {
  return tvCompose(tvAncestry(element));
}
// What lies at the point (x, y) near `element`: the backgrounds of the element and of its
// ancestors whose boxes hold the point. The root's and the body's cover the whole canvas.
function tvBackdropsAt(element, x, y) {
  return tvCompose(tvAncestry(element).filter(function (e) {
    var box = e.getBoundingClientRect();
    return e === document.documentElement || e === document.body ||
      (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom);
  }));
}
function tvWorstRatio(colour, backdrops) {
  return Math.min.apply(null, backdrops.map(function (b) { return tvRatio(tvOver(colour, b), b); }));
}
function tvContrast(element) {
  return tvWorstRatio(tvColour(getComputedStyle(element).color), tvBackdrops(element));
}
function tvFocusShows(element) {
  var look = function () {
    var s = getComputedStyle(element);
    return { outline: s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 2,
             ring: s.outlineStyle + s.outlineWidth + s.outlineColor + s.boxShadow };
  };
  element.blur();
  var before = look();
  element.focus();
  var after = look();
  return document.activeElement === element && (after.outline || after.ring !== before.ring);
}
// The contrast of the focused element's outline against whatever it is drawn on, taken along
// the middle of the ring at the corners and sides of each of the element's boxes (a link
// broken over lines has one box a line): a ring may leave a panel for the page around it.
function tvRingContrast(element) {
  element.focus();
  var style = getComputedStyle(element);
  if (style.outlineStyle === "none") return 0;
  var ring = tvColour(style.outlineColor);
  var out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth) / 2;
  var worst = Infinity;
  Array.prototype.forEach.call(element.getClientRects(), function (box) {
    var xs = [box.left - out, (box.left + box.right) / 2, box.right + out];
    var ys = [box.top - out, (box.top + box.bottom) / 2, box.bottom + out];
    xs.forEach(function (x, i) {
      ys.forEach(function (y, j) {
        if (i !== 1 || j !== 1) worst = Math.min(worst, tvWorstRatio(ring, tvBackdropsAt(element, x, y)));
      });
    });
  });
  return worst;
}
// Whether a pointer hits the target easily (WCAG 2.5.8): it is 24 by 24 pixels, or a circle
// 24 pixels across on its centre meets no other target, nor the circle of another small one.
function tvRoomyTarget(element) {
  var box = element.getBoundingClientRect();
  if (box.width >= 24 && box.height >= 24) return true;
  var x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  return Array.prototype.every.call(document.querySelectorAll("a[href], button, input"), function (other) {
    var o = other.getBoundingClientRect();
    if (other === element || !o.width) return true;
    var gap = Math.hypot(Math.max(o.left - x, 0, x - o.right), Math.max(o.top - y, 0, y - o.bottom));
    var small = o.width < 24 || o.height < 24;
    return gap >= 12 && (!small || Math.hypot((o.left + o.right) / 2 - x, (o.top + o.bottom) / 2 - y) >= 24);
  });
}
// For each kind of element in `kinds` (what it is: selector), `measure` of the worst of those
// the page shows, by `worse` (given two values only: reduce hands it the index and the list
// too); null for a kind the page does not show.
function tvMeasure(kinds, measure, worse) {
  var out = {};
  Object.keys(kinds).forEach(function (what) {
    var shown = Array.prototype.filter.call(document.querySelectorAll(kinds[what]), function (e) {
      return e.getClientRects().length > 0;
    });
    out[what] = shown.length ? shown.map(measure).reduce(function (a, b) { return worse(a, b); }) : null;
  });
  return out;
}
// What a visitor reaches with Tab, the engine's links among them.
var tvFocusable = {
  "field": ".text",
  "button": ".button",
  "link in the additional tags": ".tv-tags a",
  "respelled word's link": "a.tv-typed",
  "result link": "a.tv-link",
  "section link": ".tv-sections a",
  "Show more": ".tv-more"
};
)js";

// The texts a visitor reads, by what they are, and the engine's links again while focused.
const QString kReadScript = R"js(JSON.stringify((function () {
  var texts = {
    "additional tags": ".tv-tags b",
    "count line": ".tv-status",
    "highlight": "a.tv-link mark",
    "excerpt": ".tv-excerpt",
    "highlight in the excerpt": ".tv-excerpt mark"
  };
  Object.keys(tvFocusable).forEach(function (what) { texts[what] = tvFocusable[what]; });
  var focused = {
    "focused respelled word's link": "a.tv-typed",
    "focused result link": "a.tv-link",
    "focused section link": ".tv-sections a"
  };
  return Object.assign(tvMeasure(texts, tvContrast, Math.min), tvMeasure(focused, function (link) {
    link.focus();
    return tvContrast(link);
  }, Math.min));
})()))js";

const QString kFocusScript = R"js(JSON.stringify(tvMeasure(tvFocusable, function (element) {
  return { shows: tvFocusShows(element), ring: tvRingContrast(element) };
}, function (a, b) {
  return { shows: a.shows && b.shows, ring: Math.min(a.ring, b.ring) };
})))js";

// The results' targets. A link inside a line of text (the count line's, the tags') is left out:
// the line sets its height.
const QString kTargetScript = R"js(JSON.stringify(tvMeasure({
  "result link": "a.tv-link", "section link": ".tv-sections a", "Show more": ".tv-more"
}, tvRoomyTarget, function (a, b) { return a && b; })))js";

// A page that shows one thing or another of a style.
struct Shown {
    const char* name;
    bool full_text;  // the search of a site's pages, not of the captions alone
    const char* query;
};

const Shown kCaptionResults{"the captions' results", false, "garden"};
const Shown kSimilarSpellings{"the similar spellings", false, "gardn"};
// Its result has an excerpt and section links, and "comprehnsion" is respelled as the page's
// "comprehension": the count line links to the search as typed.
const Shown kFullTextResult{"a full-text result", true, "garden pruning comprehnsion"};

// One page whose three sections hold the words searched for.
constexpr char kGuidePage[] =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Garden guide</title>"
    "</head><body><h1>Garden guide</h1><p>Looking after a garden through the year.</p>"
    "<h2 id=\"roses\">Roses</h2><p>Pruning roses keeps the garden tidy; comprehension grows.</p>"
    "<h2 id=\"tools\">Tools</h2><p>Sharp garden tools make pruning easy.</p>"
    "<h2 id=\"soil\">Soil</h2><p>Good garden soil helps after pruning.</p></body></html>";

class StyleSheetTest : public ::testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() { view_ = new PageView(QSize(1024, 768)); }
    static void TearDownTestSuite() {
        delete view_;
        view_ = nullptr;
    }

    PageSettings Settings() const {
        PageSettings settings;
        settings.style = StyleChoice::FromText(GetParam());
        settings.tag_lines.PushBack(R"(<a href="index.html">Back to the home page</a>)");
        return settings;
    }

    // The search page of a site that holds kGuidePage, written where an export would put it.
    QUrl BuildFullTextPage() {
        WriteText(site_folder_ / "guide.html", kGuidePage);
        const std::string project = site_folder_ / "Tolvane Project/";
        std::filesystem::create_directories(project);
        ItemList items;
        items.SetItemLines({"../guide.html=Garden guide"});
        return site_.BuildInto(items, project, Settings());
    }

    void OpenSearch(const Shown& shown) {
        QUrl url = shown.full_text ? BuildFullTextPage() : site_.Build(SampleItems(), Settings());
        url.setQuery(QString("q=") + shown.query);
        ASSERT_TRUE(view_->Load(url));
        const QString region = "document.getElementById('tolvane-results')";
        ASSERT_TRUE(view_->WaitFor(
            shown.full_text ? region + ".getAttribute('data-shown') == " + JsString(shown.query)
                            : "document.querySelector('a.tv-link mark')"))
            << shown.name;
        view_->Run(kContrastScript);
        view_->Run("document.forms.form1.sub.value = 'Garden'");
    }

    std::map<std::string, QJsonValue> Read(const QString& script) {
        std::map<std::string, QJsonValue> out;
        const QJsonObject o = QJsonDocument::fromJson(view_->Text(script).toUtf8()).object();
        for (auto it = o.begin(); it != o.end(); ++it)
            out[it.key().toStdString()] = it.value();
        return out;
    }

    // Runs `script` (a tvMeasure) on each of `pages` and hands the worst value of each kind of
    // element to `check`, with the page. A kind that none of the pages showed fails.
    void MeasureOn(std::initializer_list<Shown> pages, const QString& script,
                   const std::function<void(const std::string& what, const QJsonValue& worst,
                                            const char* page)>& check) {
        std::map<std::string, bool> seen;
        for (const Shown& page : pages) {
            OpenSearch(page);
            if (HasFatalFailure())
                return;
            for (const auto& [what, worst] : Read(script)) {
                seen[what] = seen[what] || !worst.isNull();
                if (!worst.isNull())
                    check(what, worst, page.name);
            }
        }
        EXPECT_FALSE(seen.empty());
        for (const auto& [what, shown] : seen)
            EXPECT_TRUE(shown) << what << " is on none of the pages";
    }

    PageSite site_;
    testing::TempFolder site_folder_;
    static PageView* view_;
};

PageView* StyleSheetTest::view_ = nullptr;

// 4.5:1 for every text, on the captions' results and similar spellings and on a full-text
// result.
TEST_P(StyleSheetTest, KeepsTextReadable) {
    MeasureOn({kCaptionResults, kSimilarSpellings, kFullTextResult}, kReadScript,
              [](const std::string& what, const QJsonValue& ratio, const char* page) {
                  EXPECT_GE(ratio.toDouble(), 4.5) << what << " in " << page;
              });
}

// Every element a visitor reaches with Tab shows its focus, with a ring of 3:1 against
// whatever it is drawn on.
TEST_P(StyleSheetTest, ShowsFocus) {
    MeasureOn({kCaptionResults, kFullTextResult}, kFocusScript,
              [](const std::string& what, const QJsonValue& focus, const char* page) {
                  EXPECT_TRUE(focus["shows"].toBool()) << what << " in " << page;
                  EXPECT_GE(focus["ring"].toDouble(), 3.0) << what << "'s ring in " << page;
              });
}

// 24 by 24 pixels, or the room around them that WCAG 2.5.8 asks of smaller targets.
TEST_P(StyleSheetTest, GivesTheResultsTargetsRoomToHit) {
    MeasureOn({kCaptionResults, kFullTextResult}, kTargetScript,
              [](const std::string& what, const QJsonValue& roomy, const char* page) {
                  EXPECT_TRUE(roomy.toBool()) << what << " in " << page;
              });
}

TEST_P(StyleSheetTest, NeverScrollsSidewaysInANarrowWindow) {
    view_->View().resize(360, 640);
    OpenSearch(kCaptionResults);
    EXPECT_EQ(view_->Text("String(window.innerWidth)"), "360");
    EXPECT_TRUE(view_->Run(kButtonBesideField)->toBool()) << "the button beside the field";
    EXPECT_TRUE(view_->Run(kNoSidewaysScroll)->toBool()) << "with results";
    view_->Run("document.querySelector('.tv-more').click()");
    EXPECT_TRUE(view_->Run(kNoSidewaysScroll)->toBool()) << "with all results";
    view_->Run(
        "document.forms.form1.sub.dispatchEvent(new KeyboardEvent('keydown', "
        "{key: 'Escape', bubbles: true}))");
    ASSERT_TRUE(view_->WaitFor("document.querySelector('.tv-idle')"));
    EXPECT_TRUE(view_->Run(kNoSidewaysScroll)->toBool()) << "with nothing shown";
    view_->View().resize(1024, 768);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleSheetTest, ::testing::ValuesIn(StyleNames()),
                         [](const ::testing::TestParamInfo<std::string>& style) {
                             std::string name;
                             for (char c : style.param) {
                                 if (c != ' ')
                                     name += c;
                             }
                             return name;
                         });

TEST(StyleSheets, LookDistinct) {
    PageView view;
    PageSite site;
    std::set<std::string> looks;
    for (const std::string& style : StyleNames()) {
        PageSettings settings;
        settings.style = StyleChoice::FromText(style);
        QUrl url = site.Build(SampleItems(), settings);
        url.setQuery("q=garden");
        ASSERT_TRUE(view.Load(url));
        ASSERT_TRUE(view.WaitFor("document.querySelector('a.tv-link')"));
        looks.insert(view.Text("[getComputedStyle(document.body).backgroundColor, "
                               "getComputedStyle(document.querySelector('a.tv-link')).color, "
                               "getComputedStyle(document.querySelector('mark')).backgroundColor]"
                               ".join()")
                         .toStdString());
    }
    EXPECT_EQ(looks.size(), StyleNames().size());
}

}  // namespace
}  // namespace tolvane::page
