// The preview of a question item as the answering user will see it, sized by
// the width it is given and a height of 300. Display only.
//
//   new AweViewWidget(c->awe(), 300);   // none previews nothing
#pragma once

#include <QWidget>
#include <optional>

#include "common/models/hd/hd_awe.h"

namespace qor {

class AweViewWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 300;
  static constexpr int kAnswerHeight = kHeight - 78;  // text box and picture
  static inline const QString kHolderPath = QStringLiteral("assets/images/holder.png");

  explicit AweViewWidget(const AweModel* awe, int width = 300, QWidget* parent = nullptr);

  // "[" + range + "]", or "" without a range.
  static QString rangeText(const AweModel& awe);
  const std::optional<AweModel>& awe() const { return _awe; }

 private:
  std::optional<AweModel> _awe;
};

}  // namespace qor
