#include "gui/services/web_browser.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <string_view>

#include "core/files/error.h"
#include "gui/widgets/widget_text.h"

namespace tolvane {

namespace {

constexpr std::string_view kFileScheme = "file://";

// The URL of a local file from its path's bytes. Every byte but "/" and the unreserved ones is
// percent-encoded, so that "#", "?" and "%" stay part of the path and a folder name that is not
// UTF-8 (a Windows-1252 one, say) reaches the engine as the very bytes the file system holds;
// read as text, such a name would name another file.
QUrl LocalFileUrl(std::string_view path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded(
        QByteArray(kFileScheme.data(), static_cast<qsizetype>(kFileScheme.size())) +
            bytes.toPercentEncoding("/"),
        QUrl::StrictMode);
}

// The engine module's entry point, loaded once: from the program's own folder (the portable
// folder), else from ../lib/tolvane/ beside it (installed under a prefix, the program in bin/),
// else from the build tree (tests and benchmarks).
CreateEngineViewFunction LoadEngineModule() {
    static CreateEngineViewFunction create = nullptr;
    if (create != nullptr) {
        return create;
    }
    const QString program_folder = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(TOLVANE_ENGINE_MODULE_NAME);
    QString failure;
    for (const QString& path : {program_folder + QStringLiteral("/") + name,
                                program_folder + QStringLiteral("/../lib/tolvane/") + name,
                                QStringLiteral(TOLVANE_ENGINE_MODULE_BUILD_PATH)}) {
        QLibrary module(path);
        if (module.load()) {
            create =
                reinterpret_cast<CreateEngineViewFunction>(module.resolve(kCreateEngineViewSymbol));
            if (create != nullptr) {
                return create;
            }
        }
        failure = module.errorString();
    }
    throw Error("Cannot load the web engine: " + FromWidgetText(failure));
}

}  // namespace

void EnableWebPageAccessibility() {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY")) {
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    }
}

WebBrowser::WebBrowser(QWidget* parent) : BrowserWidget(parent) {
    setObjectName(QStringLiteral("browserView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Never shown and never drawn: it only marks the window as one that composes OpenGL
    // children, before the window is first made. Where the platform has no OpenGL (off
    // screen), Qt made no valid shared context, and the mark would break the window's drawing.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared != nullptr && shared->isValid()) {
        auto* opengl_marker = new QOpenGLWidget(this);
        opengl_marker->setObjectName(QStringLiteral("openGlMarker"));
        opengl_marker->hide();
    }
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::StartEngine() {
    engine_.reset(LoadEngineModule()(this));
    layout()->addWidget(&engine_->Widget());
    // The keyboard focus and the tab order reach the engine through the widget.
    setFocusProxy(&engine_->Widget());
    if (home_pending_) {
        home_pending_ = false;
        GoHome();
    }
}

EngineView& WebBrowser::StartedEngine() {
    if (engine_ == nullptr) {
        StartEngine();
    }
    return *engine_;
}

QWebEngineView& WebBrowser::Engine() {
    return StartedEngine().View();
}

void WebBrowser::showEvent(QShowEvent* event) {
    BrowserWidget::showEvent(event);
    // Shown means needed. A module that cannot be loaded shows nothing here; the next load or
    // reload reports why.
    try {
        StartedEngine();
    } catch (const Error&) {
    }
}

QUrl WebBrowser::AddressUrl(const std::string& address) {
    const std::string_view text(address);
    const QUrl url = text.starts_with(kFileScheme) ? LocalFileUrl(text.substr(kFileScheme.size()))
                                                   : QUrl(ToWidgetText(text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw Error("Invalid address \"" + address + "\"");
    }
    return url;
}

void WebBrowser::GoHome() {
    if (engine_ == nullptr) {
        home_pending_ = true;
        return;
    }
    engine_->Load(QUrl(QString::fromLatin1(kHomeAddress)));
}

void WebBrowser::Navigate(const std::string& address) {
    const QUrl url = AddressUrl(address);
    StartedEngine().Load(url);
}

void WebBrowser::Refresh() {
    StartedEngine().Reload();
}

void WebBrowser::Back() {
    if (engine_ != nullptr) {
        engine_->Back();
    }
}

void WebBrowser::Forward() {
    if (engine_ != nullptr) {
        engine_->Forward();
    }
}

std::string WebBrowser::ShownAddress() const {
    if (engine_ == nullptr) {
        return {};
    }
    const QUrl url = engine_->Url();
    if (url.isLocalFile()) {
        return std::string(kFileScheme) + url.toLocalFile().toStdString();
    }
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString().toStdString();
}

}  // namespace tolvane
