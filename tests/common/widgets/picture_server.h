// A tiny local HTTP server for the picture tests: fixed answers by path, with
// or without a Content-Length, and bodies that can arrive late.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qor::test {

// Serves each connection on its own socket, answering by the exact request path; a path not in
// answers gets a 404 with the body "missing", and every request's path goes into hits first.
class PictureServer {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    bool withLength = true;  // without: the body ends when the connection closes
    int firstPart = -1;      // bytes sent at once (-1: all), the rest after delayMs
    int delayMs = 0;
    int chunks = 1;          // the rest comes in this many parts, delayMs apart
  };

  PictureServer() {
    // Drains every pending connection per signal; _server as the context ties the lambda's
    // lifetime to the server.
    QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
      while (QTcpSocket* s = _server.nextPendingConnection()) _serve(s);
    });
  }

  bool listen() { return _server.listen(QHostAddress::LocalHost); }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
  }

  QHash<QString, Answer> answers;
  QStringList hits;  // the paths asked for, in order

  static QByteArray png(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

 private:
  void _serve(QTcpSocket* socket) {
    // Shared so the buffer lasts across readyRead calls until the headers are complete.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      request->append(socket->readAll());
      // Waits for the blank line ending the headers; any request body is ignored.
      if (!request->contains("\r\n\r\n")) return;
      // The path is the request line's second token, query included: "GET /a.png HTTP/1.1" gives
      // "/a.png".
      const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
      const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
      request->clear();
      hits << path;
      const Answer a = answers.value(path, Answer{.status = 404, .body = "missing"});
      QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                        (a.status == 200 ? " OK" : " Not Found") + "\r\n";
      head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
      if (a.withLength) head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
      head += "\r\n";
      // firstPart is clamped to the body: a 100-byte body with firstPart 30 sends 30 now and 70
      // later.
      const int now = a.firstPart < 0 ? int(a.body.size()) : std::min(a.firstPart, int(a.body.size()));
      socket->write(head + a.body.left(now));
      socket->flush();
      const QByteArray rest = a.body.mid(now);
      // Delayed sends check this so they skip a socket already deleted after it disconnected.
      QPointer<QTcpSocket> guard(socket);
      const int chunks = std::max(1, a.chunks);
      // Rounds up, so the last piece takes what is left: 70 bytes in 3 chunks gives 24, 24 and 22.
      const qsizetype part = (rest.size() + chunks - 1) / chunks;
      for (int i = 0; i < chunks; ++i) {
        const bool last = i == chunks - 1;
        const QByteArray piece = rest.mid(i * part, last ? -1 : part);
        const auto send = [guard, piece, last] {
          if (!guard) return;
          guard->write(piece);
          guard->flush();
          // Closing after the last piece is what ends a body sent without a Content-Length.
          if (last) guard->disconnectFromHost();
        };
        // Piece i goes out delayMs * (i + 1) after the head; with no delay, all pieces and the
        // close happen at once.
        if (a.delayMs > 0) QTimer::singleShot(a.delayMs * (i + 1), socket, send);
        else send();
      }
    });
  }

  QTcpServer _server;
};

}  // namespace qor::test
