// The product editor's state, shared by the editor view, its tab strip and
// the basic-data tab: loading, saving and deleting the product, its cover and
// carousel, and the body illustrations.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/models/logo.h"
#include "qorshop.pb.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace qor {

class ProdInfoController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kNavId = 3;

  ProdInfoController(QString id, QString tp);

  QString id;
  QString tp;
  qint64 gid = 0;
  int tabIndex = 0;
  // Validates the basic-data form (set by the tab while it is shown); none passes.
  std::function<bool()> formKey;

  qshop::ProdInfo prod;
  LogoInfo logo{QorOss::goods, 0};
  LogosInfo banners;
  // The stored Banner could not be read: the carousel is shown read-only and
  // Banner is sent back as stored.
  bool bannerUnreadable = false;

  Obs<QString> nameCtl;
  Obs<QString> tagsCtl;
  Obs<QString> introCtl;
  Obs<QString> addrCtl;
  Obs<QString> priceCtl{QStringLiteral("0")};
  Obs<QString> tipCtl{QStringLiteral("0")};
  Obs<QString> bodyCtl;
  QString markdown;
  // The route the editor was opened as; saving a new product closes it.
  QString routeKey;

  // Body illustrations.
  QStringList listBodyPic;
  bool listingOk = false;  // the last listing answered
  bool listingFailed = false;  // the last listing was refused or failed on its way
  QString selectedBodyPic;
  LogoInfo bodyPic{QorOss::ban, 0};
  Obs<QString> ratioCtl{QStringLiteral("1")};
  int cropMode = 0;

  bool newMode() const { return id == QLatin1String("0"); }
  // The stored record (a new product's shows at once): edited, saved and
  // deleted only while it shows and is current. A failed load, also the
  // reload after a save, shows the failure block with 刷新 in place of the
  // form.
  LoadState state{this, {QStringLiteral("prod_base")}};
  // A save or delete of the product ("prod.save", keyed by the product: the
  // saves of the publication and application tabs wait for it, and it for
  // them), from the press until what followed shows. "保存" and "删除" are off
  // meanwhile.
  Action save{this, {}, QStringLiteral("prod.save")};
  // Adding or dropping a body illustration, keyed by the product: its
  // controls are off while one runs.
  Action pics{this, {QStringLiteral("prod_base")}, QStringLiteral("prod.pic")};
  // The key of this editor's writes: the product id (0 for a new product).
  qint64 saveKey() const { return newMode() ? 0 : gid; }
  // A load of the stored record answered Code 0 (always true for a new product).
  bool isLoaded() const { return state.shown(); }
  bool isLoading() const { return state.loading(); }
  // Why the stored record could not be loaded, one cause per line; empty
  // unless the last load failed.
  QString loadFailure() const { return state.failed() ? state.causes().join(QLatin1Char('\n')) : QString(); }
  // The last load failed: the tab shows why, and nothing to edit, until a
  // load succeeds.
  bool loadFailed() const { return state.failed(); }
  bool isDeleted() const { return _deleted; }
  // The cover as it was last shown from the store (its URL and picture): a
  // tab built again shows it while the picture is fetched anew, and keeps
  // it when the fetch fails.
  QString coverShownUrl;
  QImage coverShown;
  // Stored carousel pictures removed from the list, deleted after the next save.
  const QStringList& removedBanners() const { return _removed; }

  // The kind caption shown as the tab's title.
  static QString caption(qint64 tp);

  // The basic-data tab is built (true) or gone (false). A save of the
  // product from another tab that ended meanwhile is read again once the
  // tab shows.
  void setTabShown(bool shown);

  void onReady() override;
  void onClose() override;
  // The texts, choices or pictures differ from the record as loaded or saved.
  bool hasUnsavedEdits() const override;

  Task<> initData();
  Task<> getData() { return _getData(nullptr); }
  Task<> getBodyPic();
  void onTabTap(int position);
  Task<> onChangLogo(QWidget* context = nullptr);
  void onRefreshBanner(const QList<LogoInfo>& list);
  void onSelectAct(std::optional<qint64> value);
  void onSelectExp(std::optional<qint64> value);
  // The body editor reports its text.
  void preview(const QString& text);
  Task<> onSave();
  Task<> onDel();

  Task<> onAddPic(QWidget* context = nullptr);
  void onSelectPic(const QString& name);
  Task<> onDropPic(QString name);
  void onInsertPic();
  void onSetCrop(int value);

 private:
  // Loads the record; the fields that still hold `sent` (what a save just
  // sent; none: what they held when the load started) take the stored values.
  Task<> _getData(const struct ProdFormSnapshot* sent);
  // Why a save or delete of this product cannot be sent now; empty when it can.
  QString _refusal() const;
  void _apply(const qshop::ProdInfo& p, const struct ProdFormSnapshot* kept);
  void _setBanners(const std::string& banner);
  // What the form holds, in the order of _saved.
  QStringList _edits() const;

  void _readAgainIfShown();
  bool _deleted = false;
  int _tabsShown = 0;
  bool _movedOn = false;  // written elsewhere while the tab was not shown
  bool _actEdited = false;
  bool _expEdited = false;
  QStringList _removed;
  QSet<QString> _stored;  // carousel names whose objects are stored
  QStringList _saved;  // _edits() of the record as loaded or last saved
};

}  // namespace qor
