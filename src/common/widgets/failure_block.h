// A record screen's or tab's load that failed, said in its page: each cause
// on a line of its own ("获取数据失败:" and why), wrapped and shown whole,
// over "刷新". A screen shows it in place of what it would let a person edit
// until a load succeeds; a failed load never looks like an empty record.
//
//   auto* b = new FailureBlock({c->loadFailure}, [c] { if (c) c->reload(); });
//   b->setNames("RequInfoState", "RequInfoRetry");   // what tests find it by
//   b->setCauses(c->loadFailures());                  // kept and followed
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace qor {

class ButtonWidget;
class TextWidget;

class FailureBlock : public QWidget {
  Q_OBJECT
 public:
  FailureBlock(const QStringList& causes, std::function<void()> onRetry,
               QWidget* parent = nullptr);

  // Says these causes now; with none the block hides, with some it shows.
  // A screen that keeps one block follows its controller this way.
  void setCauses(const QStringList& causes);

  // The object names of the text and of "刷新" (by default "FailureText"
  // and "FailureRetry").
  void setNames(const QString& text, const QString& retry);

  // The causes, one a line.
  QString text() const;
  TextWidget* label() const { return _text; }
  ButtonWidget* retryButton() const { return _retry; }

 protected:
  // F5 where the keyboard is in the block is its "刷新", as in the lists.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void()> _onRetry;
  TextWidget* _text = nullptr;
  ButtonWidget* _retry = nullptr;
};

}  // namespace qor
