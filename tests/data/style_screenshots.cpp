// Renders the search page in every shipped style, with a sample list and a search on show, into
// PNG files for the README. Run by scripts/style-screenshots under Xvfb.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "tests/data/driver/page_driver.h"

namespace {

using tolvane::LineList;
using tolvane::page::PageSettings;
using tolvane::page::PageSite;
using tolvane::page::PageView;

// A small town's site.
LineList SampleItems() {
    // Each line is link=caption, and several captions hold "garden", the word searched for below;
    // one caption carries HTML markup and an entity.
    return LineList{
        "gardens/roses.html=The <b>rose garden</b>: opening hours &amp; guided walks",
        "events/festival.html=Garden festival 2026 — programme and tickets",
        "history/harbour.html=History of the old harbour",
        "cafe.html=Café by the garden gate",
        "gardens/allotments.html=Allotments: how to rent a garden plot",
        "school/projects.html=School projects in the kitchen gardens",
        "news/2026-05.html=News: new benches in Gardenia Park",
        "contact.html=Contact the town council",
    };
}

// Runs a local event loop for `ms` milliseconds, so the view keeps painting and running its
// scripts while the program waits; a plain sleep would block them.
void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 for wrong usage and with 1 when a style fails, so a caller can tell the two
    // apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Qt needs this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());

    PageSite site;
    // One view, at one size, serves every style.
    PageView view(QSize(720, 540));
    for (std::string_view name : tolvane::kStyleNames) {
        PageSettings settings;
        settings.style = tolvane::StyleChoice::FromText(name);
        QUrl url = site.Build(SampleItems(), settings);
        url.setQuery("q=garden");
        // A mark inside a result link means the search has run and highlighted a hit, not just
        // that the page loaded.
        if (!view.Load(url) || !view.WaitFor("document.querySelector('a.tv-link mark')")) {
            std::fprintf(stderr, "style-screenshots: %s did not load\n",
                         settings.style.Text().c_str());
            return 1;
        }
        // Gives the page a short while to finish painting before the grab.
        Pause(400);
        const QString file =
            output.filePath(QString::fromStdString(settings.style.Text()) + ".png");
        if (!view.View().grab().save(file)) {
            std::fprintf(stderr, "style-screenshots: cannot write %s\n", qPrintable(file));
            return 1;
        }
        // Each written path goes to standard output, one per line.
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
