// The editing part of the kit's text fields (InputWidget, TitleInputWidget,
// TextFormWidget): a line edit for one line, a plain text edit for more, bound
// to a text controller.
//
// A text controller is a qor::Obs<QString> held by the screen's controller:
// the field shows its value, writes every edit of the user into it, and
// follows it when the controller changes it (clear, load). The field keeps
// its own text when it has no controller or the controller goes away.
//
// The filter sees every edit of the user (typing, pasting, deleting) and
// answers the text to keep; programmatic changes are not filtered.
//
// A text given to the field comes back as given until the user edits it, and
// an edit changes only what it touched: the line ends, separators and
// no-break spaces a multi-line editor shows its own way stay as they were.
#pragma once

#include "common/frame/obs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace qor {
class KeptPlainText;
}

namespace qor::detail {

class TextField : public QWidget {
  Q_OBJECT
 public:
  // proposed: the text after the edit; previous: before it.
  using Filter = std::function<QString(const QString& proposed, const QString& previous)>;

  struct Config {
    int maxLines = 1;  // more than 1: a multi-line field that grows from minLines
    int minLines = 1;
    bool obscure = false;   // one-line fields only
    bool readOnly = false;
  };

  explicit TextField(const Config& c, QWidget* parent = nullptr);

  QString text() const;
  // Sets the text without calling edited().
  void setText(const QString& text);
  // Empties the controller (or, without one, the field) without calling edited().
  void clear();
  void setFilter(Filter f) { _filter = std::move(f); }
  void setPlaceholder(const QString& hint);
  void setPlaceholderColor(const QColor& c);
  void setTextColor(const QColor& c);
  void setTextFont(const QFont& f);
  void setAlignment(Qt::Alignment a);
  void bind(Obs<QString>* controller);
  Obs<QString>* controller() const { return _ctl.data(); }

  // The editor inside: exactly one of the two is set.
  QLineEdit* lineEdit() const { return _line; }
  QPlainTextEdit* textEdit() const { return _multi; }
  QWidget* editor() const;

  // Edit filters of the kit.
  // Keeps only the characters of [0-9.].
  static QString numericOnly(const QString& proposed);
  // At most `max` characters (grapheme clusters): an edit beyond a full field
  // is refused, a longer paste is cut (what was pasted, not the text around
  // it). A text given longer than that is never cut: it only cannot grow.
  static QString limitLength(const QString& proposed, const QString& previous, int max);
  static int characterCount(const QString& s);

 signals:
  // An edit of the user changed the text (after the filter).
  void edited(const QString& text);
  // Enter on a one-line field.
  void submitted(const QString& text);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void _onUserEdit(const QString& proposed, int cursor);
  // `keep`: the text is a new one to keep, not what a filter left of an edit.
  void _applyText(const QString& text, int cursor, bool keep = true);
  void _fitLines();

  Config _cfg;
  QLineEdit* _line = nullptr;
  QPlainTextEdit* _multi = nullptr;
  KeptPlainText* _kept = nullptr;  // the multi-line text, as given and as edited
  Filter _filter;
  QString _previous;
  bool _applying = false;
  QPointer<Obs<QString>> _ctl;
  QMetaObject::Connection _ctlConn;
};

}  // namespace qor::detail
