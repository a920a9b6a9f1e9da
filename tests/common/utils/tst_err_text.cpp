// What a failed call says to the user: the cause named for each way a call
// fails on its way (the statuses gRPC really gives, got from real listeners),
// the texts of failed and refused writes, and that gRPC's English never
// stands alone.
#include "common/api/call.h"
#include "common/api/channel.h"
#include "common/utils/err_text.h"
#include "support/testing.h"

#include "qorcart.grpc.pb.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <sys/socket.h>

#include <memory>

using namespace qor;

// Registered so CallFailure values can be a QtTest data column.
Q_DECLARE_METATYPE(qor::CallFailure)

namespace {

// The cause texts the rows expect, one per kind of failure; for example refused connections,
// deadlines and a missing channel share kConnect, while closes, resets and cancellation share
// kClosed.
constexpr char kConnect[] = "无法连接服务器，请稍后重试";
constexpr char kUntrusted[] = "无法建立安全连接：服务器证书不受信任";
constexpr char kSecure[] = "无法建立安全连接，请稍后重试";
constexpr char kClosed[] = "服务器断开了连接，请稍后重试";
constexpr char kUnsendable[] = "提交的内容无法发送";
constexpr char kTooLarge[] = "服务器的回复过大，无法接收";
constexpr char kOther[] = "请求未能完成";

// One call of a real method on a channel of its own to `target`, with the
// given headers; the status it ended with.
Task<grpc::Status> callOnce(std::string target, CallOptions opts) {
  // A fresh channel for each call, so no connection state carries over from one row to the next.
  auto slot = std::make_shared<ChannelSlot>(Grpc::makeChannel(target));
  qcart::IDReq req;
  req.set_id(1);
  // The request only makes a real call happen; the statuses tested here come from the transport or
  // the header, before any reply.
  auto r = co_await UnaryCall<qcart::IDReq, qcart::BaseResp>(slot, "/qcart.Requ/GetRequ", opts, req);
  co_return r.status();
}

// A listener on a free loopback port that treats each connection one way.
class Listener : public QObject {
 public:
  // acceptClose ends the stream after accepting, httpAnswer replies to the client's TLS hello in
  // plain HTTP, and tlsUntrusted presents a certificate the client rejects.
  enum Mode { acceptClose, httpAnswer, tlsUntrusted };

  explicit Listener(Mode mode) : _mode(mode) {
    // h2 is offered through ALPN so the handshake reaches the certificate check instead of failing
    // for want of HTTP/2, the case in the "TLS without HTTP/2" row; VerifyNone because the server
    // asks nothing of the client.
    if (mode == tlsUntrusted) {
      auto* ssl = new QSslServer(this);
      QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
      conf.setLocalCertificate(QSslCertificate(read("untrusted.pem")));
      conf.setPrivateKey(QSslKey(read("untrusted.key"), QSsl::Rsa));
      conf.setPeerVerifyMode(QSslSocket::VerifyNone);
      conf.setAllowedNextProtocols({QByteArrayLiteral("h2")});
      ssl->setSslConfiguration(conf);
      _server = ssl;
    } else {
      _server = new QTcpServer(this);
    }
    // Listening with no port picks a free one, which target() reads back; listening() lets the
    // test check that this worked.
    _server->listen(QHostAddress::LocalHost);
    // Every pending connection is drained in one pass, since one signal can stand for several.
    connect(_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = _server->nextPendingConnection()) take(s);
    });
  }
  std::string target() const { return "127.0.0.1:" + std::to_string(_server->serverPort()); }
  bool listening() const { return _server->isListening(); }

 private:
  static QByteArray read(const char* name) {
    QFile f(QStringLiteral(QOR_SUPPORT_DIR "/") + QLatin1String(name));
    // Empty bytes if the file cannot be opened, which leaves the certificate or key null.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void take(QTcpSocket* s) {
    switch (_mode) {
      case acceptClose:
        // The end of the stream at once, the socket itself only once the
        // client has gone: closing it with the client's hello unread would
        // reset the connection instead ("Connection reset by peer").
        ::shutdown(int(s->socketDescriptor()), SHUT_WR);
        // Reading the client's hello keeps it from sitting unread, which the comment above ties to
        // a reset on close.
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        // Deleted only once the client disconnects, so the socket stays open until then.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        break;
      case httpAnswer:
        connect(s, &QTcpSocket::readyRead, s, [s] {
          s->readAll();
          // The client's first bytes are its TLS hello; a plain HTTP answer reaches its TLS layer
          // as a record it cannot parse, which the "answers without TLS" row expects as "wrong
          // version number".
          s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
          s->disconnectFromHost();
        });
        break;
      case tlsUntrusted:
        break;  // the client gives up in the handshake
    }
  }
  Mode _mode;
  // Owned by the listener through the QObject parent given at creation.
  QTcpServer* _server = nullptr;
};

// A loopback port nobody listens on, held for as long as it lives: bound
// and never listening, it refuses every connection, and no other program
// can take it in the meantime.
class ClosedPort {
 public:
  // If the bind fails, localPort() is 0 and target() names port 0.
  ClosedPort() { _socket.bind(QHostAddress::LocalHost, 0); }
  std::string target() const { return "127.0.0.1:" + std::to_string(_socket.localPort()); }

 private:
  QTcpSocket _socket;
};

}  // namespace

class TstErrText : public QObject {
  Q_OBJECT

 private slots:
  // Each status a failed call ends with, by code and text, and what it says.
  void failCause_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, grpc::StatusCode code, const char* msg, QString shown) {
      QTest::newRow(name) << int(code) << QString::fromUtf8(msg) << shown;
    };
    row("nobody listening", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Failed to "
        "connect to remote host: Connection refused",
        QString(kConnect) + "（UNKNOWN: ipv4:127.0.0.1:18443: Failed to connect to remote host: "
                            "Connection refused）");
    row("untrusted certificate", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Ssl "
        "handshake failed: SSL_ERROR_SSL: error:0A000086:SSL routines::certificate verify failed",
        QString(kUntrusted) + "（UNKNOWN: ipv4:127.0.0.1:18443: Ssl handshake failed: "
                              "SSL_ERROR_SSL: error:0A000086:SSL routines::certificate verify "
                              "failed）");
    row("older TLS library, untrusted", grpc::StatusCode::UNAVAILABLE,
        "Ssl handshake failed: SSL_ERROR_SSL: error:1000007d:SSL "
        "routines:OPENSSL_internal:CERTIFICATE_VERIFY_FAILED",
        QString(kUntrusted) + "（Ssl handshake failed: SSL_ERROR_SSL: error:1000007d:SSL "
                              "routines:OPENSSL_internal:CERTIFICATE_VERIFY_FAILED）");
    row("no TLS spoken", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Ssl "
        "handshake failed: SSL_ERROR_SSL: error:0A00010B:SSL routines::wrong version number",
        QString(kSecure) + "（UNKNOWN: ipv4:127.0.0.1:18443: Ssl handshake failed: SSL_ERROR_SSL: "
                           "error:0A00010B:SSL routines::wrong version number）");
    row("TLS without HTTP/2", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: Cannot "
        "check peer: missing selected ALPN property.",
        QString(kSecure) + "（UNKNOWN: ipv4:127.0.0.1:18443: Cannot check peer: missing selected "
                           "ALPN property.）");
    row("accepted and closed", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNAVAILABLE: ipv4:127.0.0.1:18443: "
        "Socket closed",
        QString(kClosed) + "（UNAVAILABLE: ipv4:127.0.0.1:18443: Socket closed）");
    // An accepted connection that never answers: gRPC gives up after ~20 s.
    row("never answered", grpc::StatusCode::UNAVAILABLE,
        "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:18443: "
        "Handshake read failed",
        QString(kConnect) + "（UNKNOWN: ipv4:127.0.0.1:18443: Handshake read failed）");
    row("closed during the call", grpc::StatusCode::UNAVAILABLE, "Socket closed",
        QString(kClosed) + "（Socket closed）");
    row("reset", grpc::StatusCode::UNAVAILABLE, "Connection reset by peer",
        QString(kClosed) + "（Connection reset by peer）");
    // INTERNAL splits by text too: RST_STREAM counts as a closed connection, a serialization
    // failure as unsendable, anything else as the general text.
    row("stream reset", grpc::StatusCode::INTERNAL, "Received RST_STREAM with error code 2",
        QString(kClosed) + "（Received RST_STREAM with error code 2）");
    row("cancelled", grpc::StatusCode::CANCELLED, "Cancelled", QString(kClosed) + "（Cancelled）");
    row("no answer in time", grpc::StatusCode::DEADLINE_EXCEEDED, "Deadline Exceeded",
        QString(kConnect) + "（Deadline Exceeded）");
    row("no channel", grpc::StatusCode::UNAVAILABLE, "no channel", QString(kConnect) + "（no channel）");
    // Text that matches none of gRPC's phrases still gets a cause from its code, here UNAVAILABLE
    // giving kConnect, and keeps the text in brackets.
    row("server's own status", grpc::StatusCode::UNAVAILABLE, "断开", QString(kConnect) + "（断开）");
    row("header that cannot be sent", grpc::StatusCode::INVALID_ARGUMENT,
        "header gateway-token cannot be sent",
        QString(kUnsendable) + "（header gateway-token cannot be sent）");
    row("request that does not encode", grpc::StatusCode::INTERNAL, "Failed to serialize message",
        QString(kUnsendable) + "（Failed to serialize message）");
    // RESOURCE_EXHAUSTED splits by direction: "Sent message larger" is unsendable, "received
    // message larger" in either capital is a reply too large, and any other text gets the general
    // cause.
    row("request too large", grpc::StatusCode::RESOURCE_EXHAUSTED,
        "Sent message larger than max (5000000 vs. 4194304)",
        QString(kUnsendable) + "（Sent message larger than max (5000000 vs. 4194304)）");
    row("reply too large", grpc::StatusCode::RESOURCE_EXHAUSTED,
        "Received message larger than max (5000000 vs. 4194304)",
        QString(kTooLarge) + "（Received message larger than max (5000000 vs. 4194304)）");
    row("reply too large, other wording", grpc::StatusCode::RESOURCE_EXHAUSTED,
        "grpc: received message larger than max (5000000 vs. 4194304)",
        QString(kTooLarge) + "（grpc: received message larger than max (5000000 vs. 4194304)）");
    row("server out of resources", grpc::StatusCode::RESOURCE_EXHAUSTED, "quota exceeded",
        QString(kOther) + "（quota exceeded）");
    row("reply that does not decode", grpc::StatusCode::INTERNAL, "reply does not decode",
        QString(kOther) + "（reply does not decode）");
    row("unknown method", grpc::StatusCode::UNIMPLEMENTED, "", QString(kOther));
    row("no reply at all", grpc::StatusCode::UNKNOWN, "no reply", QString(kOther) + "（no reply）");
    row("only the lead", grpc::StatusCode::UNAVAILABLE, "failed to connect to all addresses; last error: ",
        QString(kConnect));
  }
  void failCause() {
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const grpc::Status status(grpc::StatusCode(code), message.toStdString());
    QCOMPARE(qor::failCause(status), shown);
    // failText joins its prefix, an ASCII colon and the same cause text.
    QCOMPARE(failText("保存失败", status), "保存失败:" + shown);
  }

  // What gRPC really reports for each way the server side can fail, and the
  // cause that names it.
  void realStatuses_data() {
    QTest::addColumn<int>("listener");  // -1: nobody listening, -2: a header gRPC refuses
    QTest::addColumn<qor::CallFailure>("kind");
    QTest::addColumn<QString>("gRPCsays");
    QTest::newRow("nobody listening") << -1 << CallFailure::NoConnection << "Connection refused";
    QTest::newRow("accepted and closed") << int(Listener::acceptClose) << CallFailure::Closed
                                         << "Socket closed";
    QTest::newRow("answers without TLS") << int(Listener::httpAnswer) << CallFailure::SecureRefused
                                         << "wrong version number";
    QTest::newRow("untrusted certificate") << int(Listener::tlsUntrusted) << CallFailure::Untrusted
                                           << "certificate verify failed";
    QTest::newRow("header that cannot be sent")
        << -2 << CallFailure::Unsendable << "cannot be sent";
  }
  void realStatuses() {
    QFETCH(int, listener);
    QFETCH(qor::CallFailure, kind);
    QFETCH(QString, gRPCsays);
    // The closed port is made for every row and is the default target; listener rows replace it,
    // and the -2 row keeps it and only adds the header.
    std::unique_ptr<Listener> server;
    const ClosedPort closed;
    std::string target = closed.target();
    CallOptions opts;
    if (listener >= 0) {
      server = std::make_unique<Listener>(Listener::Mode(listener));
      QVERIFY(server->listening());
      target = server->target();
    } else if (listener == -2) {
      // A non-ASCII value in ordinary (non "-bin") metadata, which gRPC refuses to send.
      opts.metadata = {{"gateway-token", "tök"}};
    }
    const grpc::Status status = test::await(callOnce(target, opts));
    const QString said = QString::fromStdString(status.error_message());
    // Compared ignoring case, since gRPC's wording varies in capitals, as the two "reply too
    // large" rows show.
    QVERIFY2(said.contains(gRPCsays, Qt::CaseInsensitive), qPrintable(said));
    QCOMPARE(callFailure(status), kind);
    const QString shown = qor::failCause(status);
    // The shown text must also begin with that kind's cause and the opening bracket, which ties
    // callFailure and failCause to each other.
    QVERIFY2(shown.startsWith(causeText(kind) + "（"), qPrintable(shown));
  }

  // A write that failed on its way takes the first prefix and the cause; a
  // refusal the second with its Code and Msg; a stored one says nothing.
  void writeFailure_data() {
    QTest::addColumn<int>("status");  // 0: a reply came
    QTest::addColumn<qint64>("replyCode");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("twoPrefixes");
    QTest::addColumn<QString>("onePrefix");
    // A stored reply (Code 0) gives empty text in both forms.
    QTest::newRow("stored") << 0 << qint64(0) << "" << "" << "";
    // A refusal reads prefix, colon, "(Code)" and then Msg; with an empty Msg the text ends at the
    // closing bracket.
    QTest::newRow("refused") << 0 << qint64(5) << "忙" << "服务器开小差儿了:(5)忙"
                             << "系统错误:(5)忙";
    QTest::newRow("refused, no message") << 0 << qint64(3) << "" << "服务器开小差儿了:(3)"
                                         << "系统错误:(3)";
    // A failure on the way takes the first prefix in both forms, followed by the cause as
    // failCause shows it.
    QTest::newRow("no connection") << int(grpc::StatusCode::UNAVAILABLE) << qint64(0)
                                   << "failed to connect to all addresses; last error: x"
                                   << QString("系统错误:") + kConnect + "（x）"
                                   << QString("系统错误:") + kConnect + "（x）";
    // INTERNAL with an empty message gives the general cause without brackets.
    QTest::newRow("does not decode") << int(grpc::StatusCode::INTERNAL) << qint64(0) << ""
                                     << QString("系统错误:") + kOther
                                     << QString("系统错误:") + kOther;
  }
  void writeFailure() {
    QFETCH(int, status);
    QFETCH(qint64, replyCode);
    QFETCH(QString, msg);
    QFETCH(QString, twoPrefixes);
    QFETCH(QString, onePrefix);
    // Built either from a decoded body (status 0) or from a status alone.
    Reply<qcart::BaseResp> r;
    if (status == 0) {
      qcart::BaseResp resp;
      resp.set_code(replyCode);
      resp.set_msg(msg.toStdString());
      r = Reply<qcart::BaseResp>(resp);
    } else {
      r = Reply<qcart::BaseResp>(grpc::Status(grpc::StatusCode(status), msg.toStdString()));
    }
    QCOMPARE(qor::writeFailure("系统错误", "服务器开小差儿了", r), twoPrefixes);
    QCOMPARE(qor::writeFailure("系统错误", r), onePrefix);
  }

  // The texts the screens build from a reply stay as they are.
  void replyTexts() {
    // errText gives prefix, colon, Code in brackets, then the message; errMsg keeps the colon even
    // with no message; failText with an empty message puts a fixed text after the colon.
    QCOMPARE(errText("获取数据失败", 4, QString("没有数据")), QString("获取数据失败:(4)没有数据"));
    QCOMPARE(errMsg("保存失败", QString()), QString("保存失败:"));
    QCOMPARE(errMsg("保存失败", QString("忙")), QString("保存失败:忙"));
    QCOMPARE(failText("设置失败", QString()), QString("设置失败:网络错误"));
  }
};

QTEST_MAIN(TstErrText)
#include "tst_err_text.moc"
