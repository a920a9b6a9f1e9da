// One entry of an application's operation log: its time, the status change,
// who did what, and for an online sign-off the handwritten signature; a
// divider below.
#pragma once

#include "qorcart.pb.h"

#include <QString>
#include <QWidget>

namespace qor {

class ImageWidget;
class TitleTextWidget;

class ActlogWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kSignedOff = 30;  // status "已完成"

  explicit ActlogWidget(const qcart::ActInfo& log, QWidget* parent = nullptr);

  // Next 30, Action "在线签收" and a non-empty Info (the signature's file name).
  static bool isOnlineSignOff(const qcart::ActInfo& log);
  // "<Prev label>-><Next label>".
  static QString statusLine(const qcart::ActInfo& log);
  // Shop, Actor, Action and "手写签名" (an online sign-off) or Info, one space apart.
  static QString actionLine(const qcart::ActInfo& log);
  // The signature picture on the backend host: "/qorcard/" + Info.
  static QString signatureUrl(const qcart::ActInfo& log);

  TitleTextWidget* timeRow() const { return _time; }
  TitleTextWidget* statusRow() const { return _status; }
  TitleTextWidget* actionRow() const { return _action; }
  ImageWidget* signature() const { return _signature; }  // none unless signed off online

 private:
  TitleTextWidget* _time = nullptr;
  TitleTextWidget* _status = nullptr;
  TitleTextWidget* _action = nullptr;
  ImageWidget* _signature = nullptr;
};

}  // namespace qor
