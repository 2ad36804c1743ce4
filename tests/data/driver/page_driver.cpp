/*
 * Builds the program's search page in a scratch folder and drives a WebEngine view over it for
 * tests. PageSite copies data/system and data/Styles into a temporary folder and runs
 * SearchBuilder there. SettingsHost answers the build from PageSettings and records the address
 * the build navigates to, which each build method returns as a QUrl. PageView blocks its caller by
 * running a local event loop until a signal, a script callback or a timer quits it, so the browser
 * keeps working while the caller waits.
 */
#include "tests/data/driver/page_driver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/files/text_file.h"

namespace tolvane::page {
namespace {

// What the build asks of the window, answered from fixed settings.
class SettingsHost : public BuildHost {
  public:
    // Keeps the settings by reference, so they must outlive the host; each PageSite method keeps
    // both on its own stack.
    explicit SettingsHost(const PageSettings& settings) : settings_(settings) {}
    std::string PageTitle() const override { return settings_.title; }
    std::string ButtonCaption() const override { return settings_.button_caption; }
    LineList TagLines() const override { return settings_.tag_lines; }
    StyleChoice Style() const override { return settings_.style; }
    // The only notice a build gives is "Can't load CSS file!": a page without its style sheet
    // would make every style check meaningless, so it ends the build here.
    void ShowNotice(std::string_view text) override { throw std::runtime_error(std::string(text)); }
    std::optional<std::string> ChooseExportFile() override { return std::nullopt; }
    // Records the address rather than opening it; the caller reads it back through Address() once
    // the build returns.
    void Navigate(const std::string& address) override { address_ = address; }
    const std::string& Address() const { return address_; }

  private:
    const PageSettings& settings_;
    std::string address_;
};

// The build hands over "file://" + folder + "index.html"; the folder is a plain path.
QUrl PageAddress(const std::string& address) {
    const std::string prefix = "file://";
    if (address.rfind(prefix, 0) != 0)
        throw std::runtime_error("unexpected address " + address);
    return QUrl::fromLocalFile(QString::fromStdString(address.substr(prefix.size())));
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    // A recursive copy places the folder's contents inside `to`. A file already there by the same
    // name raises filesystem_error.
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

}  // namespace

// QTemporaryDir removes the folder and everything in it when the PageSite is destroyed.
PageSite::PageSite() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    const std::filesystem::path data(TOLVANE_DATA_DIR);
    const std::filesystem::path folder(dir_.path().toStdString());
    CopyFolder(data / "system", folder / "system");
    CopyFolder(data / "Styles", folder / "Styles");
    // The preview build writes into temp/, which PageFile reads back.
    std::filesystem::create_directories(folder / "temp");
}

std::string PageSite::Folder() const {
    return dir_.path().toStdString() + "/";
}

QUrl PageSite::Build(const LineList& items, const PageSettings& settings) {
    ItemList list;
    list.SetItemLines(items);
    SettingsHost host(settings);
    SearchBuilder builder(Folder(), list, host);
    builder.PreviewBuild();
    return PageAddress(host.Address());
}

QUrl PageSite::BuildInto(const ItemList& items, const std::string& folder,
                         const PageSettings& settings) {
    SettingsHost host(settings);
    SearchBuilder builder(Folder(), items, host);
    builder.BuildSearchFiles(folder);
    return PageAddress(host.Address());
}

QUrl PageSite::Preview(const ItemList& items, const std::string& link_folder) {
    const PageSettings settings;
    SettingsHost host(settings);
    SearchBuilder builder(Folder(), items, host);
    builder.SetLinkFolder(link_folder);
    builder.PreviewBuild();
    return PageAddress(host.Address());
}

std::string PageSite::PageFile(const std::string& name) const {
    return std::string(ReadFileBytes(Folder() + "temp/" + name).View());
}

PageView::PageView(QSize size) {
    view_.resize(size);
    QObject::connect(&view_, &QWebEngineView::loadStarted, [this] { ++loads_started_; });
    view_.show();
}

QWidget* PageView::InputTarget() const {
    // WebEngine takes input on a child widget given as the focus proxy. Until that widget exists,
    // the view itself is used.
    return view_.focusProxy() ? view_.focusProxy() : const_cast<QWebEngineView*>(&view_);
}

bool PageView::Load(const QUrl& url, int timeout_ms) {
    QEventLoop loop;
    bool ok = false;
    // A failed load still emits loadFinished, with false. A time-out quits the loop with ok still
    // false.
    auto connection = QObject::connect(&view_, &QWebEngineView::loadFinished, [&](bool finished) {
        ok = finished;
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    view_.load(url);
    loop.exec();
    // Disconnects so that a late loadFinished cannot write to these locals after they are gone.
    QObject::disconnect(connection);
    return ok;
}

std::optional<QVariant> PageView::Run(const QString& script, int timeout_ms) {
    // The answer may come after a time-out, when this call is gone: it goes to shared state.
    struct Answer {
        std::optional<QVariant> value;
        QEventLoop* loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    // The callback can run after Run has returned. Clearing answer->loop before the return makes
    // such a late callback set only the shared value.
    view_.page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->value)
        loop.exec();
    answer->loop = nullptr;
    return answer->value;
}

QString PageView::Text(const QString& script) {
    const std::optional<QVariant> value = Run(script);
    return value ? value->toString() : QString();
}

bool PageView::WaitFor(const QString& condition, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout_ms) {
        // Each poll may wait up to timeout_ms on its own, so the whole wait can approach twice the
        // limit. The !! wrapper makes any truthy value count.
        const std::optional<QVariant> value = Run("!!(" + condition + ")", timeout_ms);
        if (value && value->toBool())
            return true;
        // Pauses 20 ms in an event loop rather than sleeping, so the page keeps running between
        // polls.
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return false;
}

// For a"b the compact JSON is ["a\"b"]. Dropping the first and last characters leaves "a\"b",
// quotes included.
QString JsString(const QString& text) {
    // A JSON array of one string, less its brackets: a JSON string is a JavaScript literal.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

QStringList JsonStrings(const QJsonValue& array) {
    QStringList out;
    // A value that is not an array gives an empty list, and an entry that is not a string gives an
    // empty string.
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

}  // namespace tolvane::page
