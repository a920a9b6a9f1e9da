// The organisation grid ("/index" of navigator 5). In the platform
// (organisation 0) it pages through every organisation the keyword finds;
// in any other organisation it holds the chosen one alone.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QString>

namespace qor {

class KeywordDebounce;

// The id of the organisation area's nested navigator.
inline constexpr int kShopNav = 5;

class ShopIndexController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 20;

  ShopIndexController();

  // The cards, and the page the next platform load asks for.
  Pager<qshop::ShopInfo> pager{kPageSize};
  // The keyword field's text controller, and its text trimmed.
  Obs<QString> keyCtl;
  Obs<QString> keyword;
  bool member = false;

  void onReady() override;
  void onClose() override;

  // Loads organisations: a fresh load from page 1, or the next page. True
  // when the load succeeded.
  Task<bool> getData(bool reset);
  Task<> onRefresh();
  Task<> onLoading();
  // Opens the editor of the organisation and reloads once it is left.
  Task<> onTap(qshop::ShopInfo shop);
  // The same with a new organisation (ID -1).
  Task<> onAdd();
  // Flips the member flag and reloads.
  void onChange();
  // Wires the keyword field to a load once typing pauses for 500 ms.
  void searchDebounce();

 private:
  KeywordDebounce* _search = nullptr;
};

}  // namespace qor
