// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small HTTP server on 127.0.0.1 for tests, run by the test's own event loop. It records every
// request as received and answers with what the test's handler returns.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace qgtest {

struct HttpRequest {
    QByteArray raw;          // the request as received, head and body
    QByteArray requestLine;  // "POST /version.php HTTP/1.0"
    QList<QByteArray> headerLines;
    QByteArray body;
    QByteArray path() const { return requestLine.split(' ').value(1); }
    // The value of a header (first match, name in any case), or a null array.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : headerLines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

struct HttpReply {
    QByteArray bytes;       // sent as they are; then the connection is closed, unless
    bool keepOpen = false;  // the connection stays open and silent (no bytes: no answer at all)
    bool endless = false;   // after bytes, send junk for as long as the client reads
    int dripMs = 0;         // after bytes, send one more byte every dripMs for as long as it lasts
};

// A complete reply: status line, the given headers, a blank line, the body.
inline QByteArray httpReply(int status, const QList<QByteArray>& headers, const QByteArray& body) {
    QByteArray out = "HTTP/1.0 " + QByteArray::number(status) + " X\r\n";
    for (const QByteArray& h : headers) out += h + "\r\n";
    return out + "\r\n" + body;
}

// A 200 reply with the right Content-Length.
inline QByteArray httpOk(const QByteArray& body) {
    return httpReply(200, {"Content-Length: " + QByteArray::number(body.size())}, body);
}

class LocalHttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // With tls set, the server speaks https with that configuration's certificate and key.
    explicit LocalHttpServer(Handler handler, const QSslConfiguration* tls = nullptr)
        : handler_(std::move(handler)), scheme_(tls ? "https" : "http") {
        if (tls) {
            auto ssl = std::make_unique<QSslServer>();
            ssl->setSslConfiguration(*tls);
            server_ = std::move(ssl);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        // An https connection becomes pending only after its handshake.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(),
                         [this] { accept(); });
    }
    ~LocalHttpServer() {
        for (const QPointer<QTcpSocket>& s : sockets_)
            if (s) s->abort();
    }

    quint16 port() const { return server_->serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme_).arg(port()).arg(path);
    }
    const QList<HttpRequest>& requests() const { return requests_; }

    // A port where nobody listens: taken from a server that was closed again.
    static quint16 closedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

  private:
    void accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            sockets_ << socket;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                HttpRequest request;
                if (!complete(*buffer, request)) return;
                buffer->clear();
                requests_ << request;
                answer(socket, handler_(request));
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static bool complete(const QByteArray& data, HttpRequest& request) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const QList<QByteArray> lines = data.left(end).split('\n');
        request.requestLine = lines.value(0).trimmed();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r')) line.chop(1);
            request.headerLines << line;
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (data.size() < end + 4 + length) return false;
        request.body = data.mid(end + 4, length);
        request.raw = data.left(end + 4 + length);
        return true;
    }

    void answer(QTcpSocket* socket, const HttpReply& reply) {
        if (!reply.bytes.isEmpty()) socket->write(reply.bytes);
        if (reply.endless) {
            const QByteArray junk(64 * 1024, 'x');
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, junk] {
                if (socket->bytesToWrite() < junk.size()) socket->write(junk);
            });
            socket->write(junk);
            return;
        }
        if (reply.dripMs > 0) {
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(reply.dripMs);
            return;
        }
        if (!reply.keepOpen) socket->disconnectFromHost();
    }

    Handler handler_;
    QString scheme_;
    std::unique_ptr<QTcpServer> server_;
    QList<QPointer<QTcpSocket>> sockets_;
    QList<HttpRequest> requests_;
};

// Runs the event loop until done() holds or the time is up; returns done().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

}  // namespace qgtest
