// The basic-data tab of the product editor: cover, carousel, review and
// delivery modes, name, introduction, tags, address, the Markdown body with
// its preview and, for a stored product, the body illustrations.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qor {

class MarkdownPreview;
class MarkdownTextInput;
class ProdInfoController;

class ProdBasePage : public QWidget {
  Q_OBJECT
 public:
  ProdBasePage(const QString& tag, const QString& id, const QString& tp, QWidget* parent = nullptr);
  ~ProdBasePage() override;

  bool granted() const { return _granted; }
  MarkdownTextInput* bodyEditor() const { return _input; }
  MarkdownPreview* preview() const { return _preview; }

 private:
  QWidget* _buildAppBar(ProdInfoController* c);
  QWidget* _buildForm(ProdInfoController* c);
  QWidget* _buildBodyPic(ProdInfoController* c);

  bool _granted = false;
  QPointer<ProdInfoController> _c;
  QPointer<QWidget> _form;
  // The cover as last built, kept while its picture stays the same.
  QPointer<QWidget> _coverTap;
  QString _coverKey;
  MarkdownTextInput* _input = nullptr;
  MarkdownPreview* _preview = nullptr;
};

// One illustration's row: its name and a red delete icon.
class ItemDelWidget : public QWidget {
  Q_OBJECT
 public:
  ItemDelWidget(const QString& name, bool selected, std::function<void(const QString&)> onSelect,
                std::function<void(const QString&)> onDrop, QWidget* parent = nullptr);
  QString name() const { return _name; }
  bool isSelected() const { return _selected; }
  QWidget* deleteButton() const { return _del; }

 private:
  QString _name;
  bool _selected;
  std::function<void(const QString&)> _onSelect;
  QWidget* _del = nullptr;
};

}  // namespace qor
