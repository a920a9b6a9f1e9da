// The panels of the topic and question editor, for the pages that host it:
// the topic panel, the item panel (taking the remaining width) and the
// preview-and-editor column, each a bordered, rounded box.
//
//   class AiCheckPage : public QWidget, protected AweEditorView {
//     AiCheckPage() : AweEditorView({.topicWidth = 300, .infoWidth = 320}) {
//       auto& c = Registry::find<AiCheckController>();
//       auto* parts = new PartSet(this, &c);
//       lay->addWidget(parts->box(c.partId(), [this, &c] {
//         return ex::toRow({_buildTplColumn(), buildPanels(&c)});
//       }));
//     }
//   };
//
// A host sets its widths in AweEditorLayout and overrides the hooks below for
// its title, whether a topic may be added now and its block under the topics.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "common/components/awe/awe_controller.h"

class QWidget;

namespace qor {

struct AweEditorLayout {
  int topicWidth = 300;  // the topic panel
  int infoWidth = 320;   // the preview and editor column
  int gap = 5;           // between the panels
};

class AweEditorView {
 public:
  // Header colours of the three panels.
  static constexpr QRgb kTopicsColor = 0xFFFFC107;  // amber
  static constexpr QRgb kAwesColor = 0xFF4CAF50;    // green
  static constexpr QRgb kInfoColor = 0xFFCDDC39;    // lime
  static constexpr int kCabHeight = 300;

  explicit AweEditorView(AweEditorLayout layout = {}) : _aweLayout(layout) {}
  virtual ~AweEditorView() = default;

  const AweEditorLayout& aweLayout() const { return _aweLayout; }
  void setAweLayout(const AweEditorLayout& l) { _aweLayout = l; }

  // The three panels in a row, `gap` apart, aligned at the top; for the
  // host's box of the controller's partId().
  QWidget* buildPanels(AweController* c);

 protected:
  QWidget* _buildTopics(AweController* c);
  QWidget* _buildAwes(AweController* c);
  QWidget* _buildAwesAction(AweController* c);
  QWidget* _buildAweInfo(AweController* c);
  QWidget* _buildCab(AweController* c);
  QWidget* _buildCabEdit(AweController* c);

  // Host hooks.
  virtual QString _topicsTitle() const { return QStringLiteral("主题"); }
  virtual bool _offerAddTopic() const { return true; }
  // Shown under the topic list; none by default.
  virtual QWidget* _buildTopicsBlock(AweController* c) { return nullptr; }

 private:
  AweEditorLayout _aweLayout;
};

}  // namespace qor
