// The publish tab of the product editor: stock, quota, deadline and shelf
// state, saved together; the product's categories and promotion slots,
// written at once; and the product's two QR codes.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/models/logo.h"
#include "common/widgets/treeview/node.h"
#include "common/widgets/treeview/tree_view_controller.h"
#include "qorcata.pb.h"
#include "qorshop.pb.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace qor {

class ProdPubController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kQrSize = 180;
  static constexpr qint64 kHeadline = 10;
  static constexpr qint64 kTwoSlot = 20;
  static constexpr qint64 kEightSlot = 80;

  explicit ProdPubController(QString prodId, QObject* parent = nullptr);

  // ---- Stock, quota, deadline, shelf state ----
  QString prodId;
  qint64 gid() const { return prodId.toLongLong(); }
  qshop::ProdInfo prod;
  bool dirty = false;
  Obs<QString> quotaCtl{QStringLiteral("0")};
  Obs<QString> stockCtl{QStringLiteral("0")};
  bool hasTerm = false;
  QDateTime termDate;
  // The product record: stock, quota, deadline, shelf state and the codes
  // are shown and saved only while it shows as loaded.
  LoadState state{this, {QStringLiteral("prod_pub")}};
  // The category tree and the product's tags, loaded after the record: when
  // they fail only the category and promotion rows say so, the rest works.
  LoadState cataState{this, {QStringLiteral("prod_pub")}};
  bool loaded() const { return state.shown(); }
  bool hasUnsavedEdits() const override { return dirty; }
  // Why the tab's loads failed, one cause per failed load (the product, the
  // category tree, the product's tags); empty while none failed.
  QStringList loadFailures() const { return state.causes() + cataState.causes(); }
  // The product did not come: the tab says so in place of everything.
  bool loadFailed() const { return state.failed(); }
  // The tree or the tags did not come: the category rows say so.
  bool cataFailed() const { return cataState.failed(); }
  // The page's "刷新": the loads that failed, again.
  Task<> reload();
  // The tree and the tags, loaded again (the category rows' "刷新").
  Task<> loadCata();
  // The save of the product record ("prod.save", keyed by the product: the
  // basic-data tab's save of it waits too), from the press until the saved
  // state shows; "上架"/"下架" and "保存" are off meanwhile.
  Action save{this, {QStringLiteral("prod_pub")}, QStringLiteral("prod.save")};

  // The two codes' texts: fixed at their first use.
  QString qrCode1();
  QString qrCode2();
  static QString stateLabel(qint64 stat);
  static QColor stateColor(qint64 stat);

  void onReady() override;
  void onClose() override;
  Task<> getData();
  void onChanged(const QString& text);
  void onTerm(std::optional<bool> value);
  // The pickers: a day (the time goes back to 00:00) and an hour and minute.
  Task<> onDatePicker();
  Task<> onTimePicker();
  void applyDate(const QDate& day);
  void applyTime(const QTime& time);
  void onPub(qint64 stat);
  Task<> onSave();
  // Saves code 1 or 2 as a 180 x 180 PNG file.
  Task<> onSaveQrcode(int key);
  // The file name proposed for code 1 or 2: the product's name and the
  // code's kind ("<name>-项目码.png", "<name>-签到码.png").
  QString qrFileName(int key) const;

  using DatePicker = std::function<Task<std::optional<QDate>>(QDate)>;
  using TimePicker = std::function<Task<std::optional<QTime>>(QTime)>;
  // How the pickers ask the user: set by the view (its dialogs). Without
  // them the pickers do nothing.
  DatePicker askDate;
  TimePicker askTime;

  // ---- Categories and promotion slots ----
  QList<Node> nodes;
  Obs<TreeViewController> treeCtl;
  Obs<int> cataKey{0};
  QList<qcata::TagItem> cataAd;
  int adIndex = 0;
  bool isCataAd = false;
  LogoInfo adLogo{QorOss::tag, 0};
  bool isBanner = false;
  LogoInfo bannerLogo{QorOss::tag, 0};
  qint64 idBanner = 0;
  bool isQuick2 = false;
  LogoInfo quick2Logo{QorOss::tag, 0};
  qint64 idQuick2 = 0;
  bool isQuick8 = false;
  LogoInfo quick8Logo{QorOss::tag, 0};
  qint64 idQuick8 = 0;

  // A tag's add, delete or change ("prod.tags", keyed by the product), from
  // the press until the reloaded tags show.
  Action tags{this, {QStringLiteral("prod_pub")}, QStringLiteral("prod.tags")};
  // A tag call is under way: the chips, boxes and pictures are off.
  bool tagBusy() const { return _tagBusy > 0 || tags.running(gid()) || !cataState.shown(); }
  // The picker's selected node is of level 3 ("添加" acts).
  bool pickerCanAdd() const;

  Task<> getCata();
  Task<> getTags();
  void onSelectAd(int index);
  Task<> onDelAd(int index);
  void onNodeTap(const QString& key);
  void onExpand(const QString& key, bool expanded);
  Task<> onAddCata();
  Task<> onSetCataAd();
  Task<> onSetAdPic();
  Task<> onSetBanner() { return _onSetSlot(kHeadline); }
  Task<> onSetQuick2() { return _onSetSlot(kTwoSlot); }
  Task<> onSetQuick8() { return _onSetSlot(kEightSlot); }
  Task<> onSetBannerPic() { return _onSetSlotPic(kHeadline); }
  Task<> onSetQuick2Pic() { return _onSetSlotPic(kTwoSlot); }
  Task<> onSetQuick8Pic() { return _onSetSlotPic(kEightSlot); }
  // The slot of an area code: its flag, picture and tag id.
  bool slotOn(qint64 cid) const;
  LogoInfo slotLogo(qint64 cid) const;
  qint64 slotId(qint64 cid) const;

  Task<bool> _onAddTag(qint64 cid, qint64 tp);
  Task<bool> _onDelTag(qint64 id);

 private:
  Task<> _ready();
  Task<> _onSetSlot(qint64 cid);
  Task<> _onSetSlotPic(qint64 cid);
  // Picks, crops and uploads a promotion picture of tag `id` into `logo`;
  // a failed upload is reported and the stored picture shown again.
  Task<> _replacePicture(LogoInfo* logo, qint64 id, double ratio);
  void _setSlot(qint64 cid, bool on, qint64 id);
  void _tagCalls(int delta);

  // The tags again after a write of them: their failure is the rows'.
  Task<> _reloadTags();
  int _tagBusy = 0;
  std::optional<QString> _qr1;
  std::optional<QString> _qr2;
};

}  // namespace qor
