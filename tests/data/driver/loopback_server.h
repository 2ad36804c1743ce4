#pragma once

// A web server on 127.0.0.1 for the browser tests: it sends the files of one folder, so that a
// search page can be opened over HTTP as a site's visitors open it, beside file://.

#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <string>

namespace tolvane::page {

// Answers GET requests with the files below `root` (200 with a content type for the page's
// kinds of file, 404 otherwise; paths that climb out with ".." are refused). One request per
// connection. Listens from construction on a port the system picks; runs in the caller's
// event loop, so a test that waits on the browser with an event loop serves as it waits.
class LoopbackServer : public QObject {
  public:
    // `root` ends without a separator. Raises std::runtime_error when it cannot listen.
    explicit LoopbackServer(std::string root);
    // The address of `path` (relative to the root, "/"-separated) on this server.
    QUrl Address(const QString& path) const;
    // How many files it has sent.
    int FilesSent() const { return files_sent_; }

  private:
    void Answer(QTcpSocket* socket);

    std::string root_;
    QTcpServer server_;
    int files_sent_ = 0;
};

}  // namespace tolvane::page
