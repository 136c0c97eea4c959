#pragma once
// The stand-in of the video site's oEmbed service on 127.0.0.1, for the tests
// of the video-link check and of the dialogs that use it.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace zm::test {

// One answer of the stand-in oEmbed service on 127.0.0.1. A status of 0
// keeps the connection open without answering.
class FakeOembed : public QObject {
public:
    FakeOembed(int status, QByteArray body) : status_(status), body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    QUrl endpoint() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/oembed").arg(server_.serverPort()));
    }
    QByteArray target;  // request target of the last request
    int requests = 0;

private:
    void serve(QTcpSocket* socket) {
        buffer_ += socket->readAll();
        if (!buffer_.contains("\r\n\r\n")) return;
        target = buffer_.split(' ').value(1);
        buffer_.clear();
        ++requests;
        if (status_ == 0) return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\n";
        answer += "Content-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    QByteArray buffer_;
};

}  // namespace zm::test
