// The app bar of the questionnaire area's pages: a title, the sync button
// and "保存".
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

QWidget* aiAppBar(const QString& title, const QString& name, std::function<void()> onSync,
                  std::function<void()> onSave);

// A rounded box with a 1.6 border around `w`.
QWidget* aiBox(QWidget* w, const QString& name);

}  // namespace qor
