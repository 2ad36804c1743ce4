/*
 * Serves files below a root folder over HTTP, on a local port the system picks. The constructor
 * listens and hands each accepted socket to Answer. Answer reads one request, writes a whole
 * response, counts each 200 in files_sent_, and disconnects, after which deleteLater frees the
 * socket.
 */
#include "tests/data/driver/loopback_server.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <stdexcept>

namespace tolvane::page {
namespace {

// Chooses only by suffix, case-sensitively: "page.HTML" gets application/octet-stream.
QByteArray ContentType(const QString& path) {
    if (path.endsWith(".html") || path.endsWith(".htm"))
        return "text/html";
    if (path.endsWith(".js"))
        return "text/javascript";
    if (path.endsWith(".css"))
        return "text/css";
    return "application/octet-stream";
}

QByteArray Response(const QByteArray& status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

LoopbackServer::LoopbackServer(std::string root) : root_(std::move(root)) {
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("The loopback server cannot listen: " +
                                 server_.errorString().toStdString());
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several sockets, so it takes every pending one.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // readyRead can fire before the headers are complete. Answer may then run several
            // times for one socket, returning early until the blank line arrives.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackServer::Address(const QString& path) const {
    QUrl url;
    url.setScheme("http");
    url.setHost("127.0.0.1");
    url.setPort(server_.serverPort());
    url.setPath("/" + path);
    return url;
}

void LoopbackServer::Answer(QTcpSocket* socket) {
    // The request line and headers arrive together from a local browser; wait for their end.
    if (!socket->canReadLine() || !socket->peek(1 << 16).contains("\r\n\r\n"))
        return;
    const QList<QByteArray> request = socket->readLine().trimmed().split(' ');
    socket->readAll();
    // Takes the decoded target without its query: "/a%20b.html?q=x" gives "/a b.html". A request
    // line with fewer than two parts leaves the path empty, and the '/' check below fails on it.
    const QString path =
        request.size() >= 2 ? QUrl::fromPercentEncoding(request[1].split('?').front()) : QString();
    QFile file(QString::fromStdString(root_) + path);
    // A method other than GET, a ".." segment, a folder and an unreadable file all get the same
    // 404.
    if (request.front() != "GET" || !path.startsWith('/') || path.contains("/../") ||
        path.endsWith("/..") || !QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        socket->write(Response("404 Not Found", "text/plain", "Not found"));
    } else {
        socket->write(Response("200 OK", ContentType(path), file.readAll()));
        ++files_sent_;
    }
    socket->disconnectFromHost();
}

}  // namespace tolvane::page
