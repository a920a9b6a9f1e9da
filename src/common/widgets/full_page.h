// A page laid over the whole window, above the routes (the crop page, the
// gallery): it follows the window's size, takes its input and ends by
// deleting itself.
//
//   co_await pushFullPage(new GalleryWidget(0, {url}), this);   // resumes once it is gone
//
// The page goes over the window of `context` (else the console's window, else
// the active one); without any it shows as a window of its own. The progress
// overlay stays above it. The caller resumes from the event loop after the
// page was deleted, and must guard itself (QPointer) as after any co_await.
#pragma once

#include "common/frame/task.h"

#include <QWidget>

namespace qor {

Task<> pushFullPage(QWidget* page, QWidget* context = nullptr);

// The window a full page opened from `context` goes over; none when there is none.
QWidget* fullPageHost(QWidget* context);

}  // namespace qor
