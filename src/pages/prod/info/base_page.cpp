/*
 * Builds a product's basic-info tab: an app bar with save and delete, a form for pictures, review
 * mode, name, intro, tags and delivery, and a body row with a markdown editor, its preview and an
 * illustration block. Nothing is built unless the session grants goodsBase. The ProdInfoController
 * comes from the Registry by tag, id and tp. The app bar, form and illustration block are boxes
 * that the PartSet rebuilds under "prod_base", while the editor and preview are made once and only
 * updated by callbacks registered under "prod_preview" and "prod_base". The form gives the
 * controller its validation through formKey, which the destructor clears along with the tab-shown
 * flag.
 */
#include "pages/prod/info/base_page.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/signature.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/style/text.h"
#include "common/utils/validator.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/form.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/logos_edit_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/tab_app_bar.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/prod/info/controller.h"
#include "pages/prod/markdown/markdown_preview.h"
#include "pages/prod/markdown/markdown_text_input.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

const QColor kBlue(swatch::blue);
const QColor kRed(swatch::red);

// Lays widgets left to right, vertically centred, skipping null entries. A trailing stretch packs
// them to the left, so callers may pass optional widgets as nullptr.
QWidget* hbox(const QList<QWidget*>& items, int spacing = 10) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* i : items)
    if (i) row->addWidget(i, 0, Qt::AlignLeft | Qt::AlignVCenter);
  row->addStretch(1);
  return w;
}

// The column counterpart of hbox: null entries are skipped, widgets are top-left aligned, and a
// stretch sits at the bottom.
QWidget* vbox(const QList<QWidget*>& items, int spacing = 5) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(spacing);
  for (QWidget* i : items)
    if (i) col->addWidget(i, 0, Qt::AlignLeft | Qt::AlignTop);
  col->addStretch(1);
  return w;
}

// Makes one RadioWidget per option, all sharing the current group value and the change callback.
// Each is named after name plus its value, e.g. "ProdAct3", so T must convert through
// QString::number.
template <class T>
QWidget* radios(const QString& name, const QList<std::pair<QString, T>>& options, std::optional<T> group,
                std::function<void(const T&)> onChanged) {
  QList<QWidget*> items;
  for (const auto& [label, value] : options) {
    auto* r = new RadioWidget<T>(label, value, group, onChanged);
    r->setObjectName(name + QString::number(value));
    items << r;
  }
  return hbox(items, 12);
}

}  // namespace

// ---- ItemDelWidget ----

ItemDelWidget::ItemDelWidget(const QString& name, bool selected, std::function<void(const QString&)> onSelect,
                             std::function<void(const QString&)> onDrop, QWidget* parent)
    : QWidget(parent), _name(name), _selected(selected), _onSelect(std::move(onSelect)) {
  setObjectName(QStringLiteral("ItemDelWidget"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& cs = AppColors::scheme();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  // The selected illustration's name is drawn in the primary colour and the others in the outline
  // colour, elided when too long.
  auto* text = new TextWidget(name, TextStyle::of(15, 500), {.color = selected ? cs.primary : cs.outline,
                                                              .overflow = TextOverflow::ellipsis});
  text->setObjectName(QStringLiteral("ItemDelName"));
  row->addWidget(text, 1);
  auto* del = new ButtonWidget(ButtonWidgetType::icon,
                               {.onPressed = [name, fn = std::move(onDrop)] {
                                  if (fn) fn(name);
                                },
                                .icon = IconWidget::glyph(QStringLiteral("delete"), 18, kRed),
                                .width = 28,
                                .height = 28});
  del->setObjectName(QStringLiteral("ItemDelButton"));
  _del = del;
  row->addWidget(del);
  // A tap on the row reports its name through _onSelect.
  ex::tapOn(this, [this] {
    if (!_onSelect) return;
    auto fn = _onSelect;  // the call may rebuild this row
    // _name is also copied before the call, for the same reason as the callback.
    fn(QString(_name));
  });
}

// ---- ProdBasePage ----

ProdBasePage::ProdBasePage(const QString& tag, const QString& id, const QString& tp, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ProdBasePage"));
  Session* session = Registry::tryFind<Session>();
  // Without a session, or without the goodsBase grant, the page stays empty: no layout, no
  // controller, and _c stays null, so the destructor does nothing.
  _granted = session && session->hasAcl(QorMods::goodsBase);
  setProperty("granted", _granted);
  if (!_granted) return;
  ProdInfoController* c = &Registry::findOrPut<ProdInfoController>(tag, id, tp);
  _c = c;
  // Marks the tab as shown; the destructor sets it back to false.
  c->setTabShown(true);
  QPointer<ProdInfoController> ctl(c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, c);
  // The app bar is a box rebuilt from the controller each time "prod_base" fires.
  lay->addWidget(parts->box(QStringLiteral("prod_base"), [this, ctl] { return _buildAppBar(ctl); }));

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ProdBaseForm"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(15, 10, 15, 10);
  col->setSpacing(5);
  col->addWidget(parts->box(QStringLiteral("prod_base"), [this, ctl] { return _buildForm(ctl); }));

  // The body row: the editor and the preview live as long as the tab, so
  // typing keeps its caret and focus; only the preview follows the text.
  // The product's own kind sets the editor's lines and the preview's height
  // (an article 13 and 368, others 12 and 333), followed as the product loads.
  const bool article = c->prod.tp() == 1;
  // Typing goes to the controller's preview(t) rather than to the preview widget. The widget then
  // follows through the "prod_preview" callback below.
  _input = new MarkdownTextInput({.onTextChange = [ctl](const QString& t) {
                                    if (ctl) ctl->preview(t);
                                  },
                                  .initialValue = c->markdown,
                                  .maxLines = article ? 13 : 12,
                                  .controller = &c->bodyCtl,
                                  .textSize = 15});
  _input->setFixedWidth(380);
  _preview = new MarkdownPreview(372, article ? 368 : 333);
  _preview->setMarkdown(c->markdown, true);
  // A new product gets no illustration block, and hbox-style null skipping is mirrored by the
  // check further down.
  QWidget* bodyPic = c->newMode() ? nullptr
                                  : parts->box(QStringLiteral("prod_base"), [this, ctl] { return _buildBodyPic(ctl); });
  auto* body = new QWidget;
  auto* br = new QHBoxLayout(body);
  br->setContentsMargins(0, 0, 0, 0);
  br->setSpacing(10);
  br->addWidget(vbox({new TitleWidget(QStringLiteral("详情")), _input}), 0, Qt::AlignTop);
  br->addWidget(vbox({new TitleWidget(QStringLiteral("预览")), _preview}), 0, Qt::AlignTop);
  if (bodyPic) br->addWidget(bodyPic, 0, Qt::AlignTop);
  br->addStretch(1);
  col->addWidget(body);
  col->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ProdBaseScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  lay->addWidget(scroll, 1);

  QPointer<MarkdownPreview> preview(_preview);
  QPointer<MarkdownTextInput> input(_input);
  // Copies the controller's markdown into the preview. The second argument is true only while the
  // preview has rendered nothing yet.
  auto follow = [ctl, preview] {
    if (ctl && preview) preview->setMarkdown(ctl->markdown, preview->renderedMarkdown().isEmpty());
  };
  // Applies the kind-dependent sizes again once the loaded product's tp is known, since the values
  // chosen above came from the product as it stood at construction.
  auto fitKind = [ctl, preview, input] {
    if (!ctl) return;
    const bool article = ctl->prod.tp() == 1;
    if (input) input->setMaxLines(article ? 13 : 12);
    if (preview) preview->setFixedHeight(article ? 368 : 333);
  };
  // follow runs for both keys, and under "prod_base" it is registered before fitKind.
  parts->add(QStringLiteral("prod_preview"), follow);
  parts->add(QStringLiteral("prod_base"), follow);
  parts->add(QStringLiteral("prod_base"), fitKind);
  // The body and its illustrations are no more offered than the form while
  // the record has not come.
  QPointer<QWidget> bodyRow(body);
  auto offerBody = [ctl, bodyRow] {
    if (ctl && bodyRow) bodyRow->setVisible(!ctl->loadFailed());
  };
  // Runs once at once, so the body is hidden straight away when the load has already failed.
  offerBody();
  parts->add(QStringLiteral("prod_base"), offerBody);
}

// A page built without the grant has no controller and leaves it alone.
ProdBasePage::~ProdBasePage() {
  if (!_c) return;
  // Drops the form validator, whose QPointer would otherwise only fall back to true.
  _c->formKey = nullptr;
  _c->setTabShown(false);
}

QWidget* ProdBasePage::_buildAppBar(ProdInfoController* c) {
  const QString name = QStringLiteral("ProdBaseAppBar");
  // With no controller, the bar carries no title and no actions.
  if (!c) return tabAppBar(name, nullptr);
  QPointer<ProdInfoController> ctl(c);
  TextWidget* title = tabBarTitle(ProdInfoController::caption(c->prod.tp()));
  title->setObjectName(QStringLiteral("ProdBaseTitle"));
  // After a failed load only the title is shown, with neither save nor delete.
  if (c->loadFailed()) return tabAppBar(name, title);
  auto* save = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"), [ctl] {
    if (ctl) (void)ctl->onSave();
  }, {.color = kBlue});
  save->setObjectName(QStringLiteral("ProdSave"));
  // Off while the record is not shown as current, and from a press of
  // either until what followed shows (a save of this product from another
  // tab included).
  ex::offWhileRunning(save, c->save, c->state, {}, c->saveKey());
  QList<QWidget*> actions{save};
  // Delete is offered only for a product that already exists, and it is gated exactly like save.
  if (!c->newMode()) {
    auto* del = ButtonWidget::flat(QStringLiteral("delete"), QStringLiteral("删除"), [ctl] {
      if (ctl) (void)ctl->onDel();
    }, {.color = kRed});
    del->setObjectName(QStringLiteral("ProdDel"));
    ex::offWhileRunning(del, c->save, c->state, {}, c->saveKey());
    actions << del;
  }
  return tabAppBar(name, title, {.actions = actions});
}

QWidget* ProdBasePage::_buildForm(ProdInfoController* c) {
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("ProdBaseFields"));
  // With no controller, an empty, unnamed-layout form is returned.
  if (!c) return form;
  QPointer<ProdInfoController> ctl(c);
  QPointer<QWidget> self(this);
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  const qint64 tp = c->prod.tp();

  if (c->loadFailed()) {
    // The stored record did not come: the empty form is no product, and
    // none is offered.
    auto* failed = new FailureBlock(c->state.causes(), [ctl] {
      // Retry is ignored while a load is still running, so repeated presses start only one
      // initData().
      if (ctl && !ctl->state.loading()) (void)ctl->initData();
    });
    failed->setNames(QStringLiteral("ProdLoadFailed"), QStringLiteral("ProdLoadRetry"));
    col->addWidget(failed);
    return form;
  }

  // Pictures. The cover is fetched anew only when it changed: made again at
  // every rebuild, a fetch that fails (the backend away after a failed save)
  // would show the placeholder in place of the picture shown.
  const QString coverKey = (Signature() << c->logo.url() << c->logo.isPicked()
                                        << c->logo.rawBytes().constData()).key();
  // _coverTap is null on the first build. After that, the same cover is reused as long as the key
  // is unchanged.
  if (!_coverTap || coverKey != _coverKey) {
    // A tab built again (back from another tab) fetches the stored cover
    // anew, showing the one shown before meanwhile, and keeps that one when
    // the fetch fails (the backend away).
    const QString url = c->logo.url();
    const bool stored = !c->logo.isPicked();
    // The earlier picture is kept only for a stored cover whose URL equals the one last noted as
    // shown. A freshly picked picture gets none.
    const QImage kept = stored && c->coverShownUrl == url ? c->coverShown : QImage();
    auto* cover = new AvatarWidget(c->logo, {.size = 120, .cache = false, .radius = 4, .kept = kept});
    cover->setObjectName(QStringLiteral("ProdCover"));
    if (stored) {
      QPointer<AvatarWidget> coverW(cover);
      // Records the cover's picture and URL in the controller once the widget reports loaded. It
      // runs now, in case it is already loaded, and again on each settled signal.
      auto note = [ctl, coverW, url] {
        if (!ctl || !coverW || coverW->state() != AvatarWidget::State::loaded) return;
        ctl->coverShownUrl = url;
        ctl->coverShown = coverW->picture();
      };
      note();
      QObject::connect(cover, &AvatarWidget::settled, cover, note);
    }
    // The tap opens the cover change, given this page through a QPointer that may be null by then.
    _coverTap = ex::onTap(cover, [ctl, self] {
      if (ctl) (void)ctl->onChangLogo(self);
    });
    _coverKey = coverKey;
  }
  QWidget* coverTap = _coverTap;
  QList<QWidget*> pics{new TitleWidget(QStringLiteral("封面")), coverTap};
  // Only kinds other than 1 have a carousel.
  if (tp != 1) {
    pics << new TitleWidget(QStringLiteral("轮播图"));
    // Unreadable carousel data is not offered for editing; a red note stands in its place.
    if (c->bannerUnreadable) {
      auto* note = new TextWidget(QStringLiteral("轮播图数据无法读取, 保存时保持原样"), TextStyle::of(13),
                                  {.color = kRed});
      note->setObjectName(QStringLiteral("ProdBannerUnreadable"));
      pics << note;
    } else {
      auto* banners = new LogosEditWidget(QorOss::ban, c->banners.list,
                                          {.size = 120,
                                           .maxCount = 5,
                                           .onRefresh = [ctl](const QList<LogoInfo>& l) {
                                             if (ctl) ctl->onRefreshBanner(l);
                                           },
                                           .removeStored = false});
      banners->setObjectName(QStringLiteral("ProdBanners"));
      // Room for five 120-pixel pictures with 8 pixels beside each (5 × 128 = 640).
      banners->setMinimumWidth(5 * 128);
      pics << banners;
      // A stored carousel longer than the editor holds: the pictures past the
      // fifth are not shown, and the save writes them back as they are.
      if (const qsizetype hidden = c->banners.list.size() - banners->shownCount(); hidden > 0) {
        auto* note = new TextWidget(
            QStringLiteral("另有 %1 张轮播图未显示, 保存时保持原样").arg(hidden), TextStyle::of(13),
            {.color = kRed});
        note->setObjectName(QStringLiteral("ProdBannerHidden"));
        pics << note;
      }
    }
  }
  col->addWidget(hbox(pics));

  // The review choice exists only for kinds above 1. A product with a nonzero sid also gets
  // options 3 and 2, after option 1.
  if (tp > 1) {
    QList<std::pair<QString, qint64>> acts{{QStringLiteral("只平台审"), 1}};
    if (c->prod.sid() != 0) acts << std::pair{QStringLiteral("前置审批"), qint64(3)}
                                 << std::pair{QStringLiteral("后置审批"), qint64(2)};
    col->addWidget(hbox({new TitleWidget(QStringLiteral("审核")),
                         radios<qint64>(QStringLiteral("ProdAct"), acts, c->prod.act(),
                                        [ctl](const qint64& v) {
                                          if (ctl) ctl->onSelectAct(v);
                                        })}));
  }

  auto* name = new TitleInputWidget(QStringLiteral("名称"), 210, &c->nameCtl,
                                    {.maxLength = 20, .validator = valRequired(20)});
  name->setObjectName(QStringLiteral("ProdName"));
  // Room for all 20 characters the intro takes, Chinese ones included.
  const int introWidth =
      std::max(210, QFontMetrics(TextStyle::of(15, 400).font)
                            .horizontalAdvance(QString(20, QChar(0x4E2D))) + 30);
  auto* intro = new TitleInputWidget(tp == 1 ? QStringLiteral("作者") : QStringLiteral("介绍"), introWidth,
                                     &c->introCtl, {.maxLength = 20});
  intro->setObjectName(QStringLiteral("ProdIntro"));
  col->addWidget(hbox({name, intro}));
  auto* tags = new TitleInputWidget(QStringLiteral("标签"), 210, &c->tagsCtl,
                                    {.note = QStringLiteral("\",\"分隔"), .maxLength = 20});
  tags->setObjectName(QStringLiteral("ProdTags"));
  col->addWidget(hbox({tags}));

  if (tp > 1) {
    // Delivery starts with option 0 only; kind 3 adds options 1 and 2.
    QList<std::pair<QString, qint64>> exps{{QStringLiteral("快递"), 0}};
    if (tp == 3) exps << std::pair{QStringLiteral("自提"), qint64(1)} << std::pair{QStringLiteral("用户自选"), qint64(2)};
    QList<QWidget*> row{new TitleWidget(QStringLiteral("配送")),
                        radios<qint64>(QStringLiteral("ProdExp"), exps, c->prod.exp(), [ctl](const qint64& v) {
                          if (ctl) ctl->onSelectExp(v);
                        })};
    // The address field appears only for a delivery value above 0, and there it is required.
    if (c->prod.exp() > 0) {
      auto* addr = new TitleInputWidget(QStringLiteral("地址"), 300, &c->addrCtl,
                                        {.note = QStringLiteral("[自提]和[用户自选]必填"), .maxLength = 20,
                                         .validator = valRequired(20)});
      addr->setObjectName(QStringLiteral("ProdAddr"));
      row << addr;
    }
    col->addWidget(hbox(row));
  }

  // Turns on automatic validation, so field errors show as the user edits.
  setFormAutoValidate(form, true);
  QPointer<QWidget> f(form);
  _form = form;
  // The controller checks the form through this callback, which reports valid once the form widget
  // has been destroyed.
  c->formKey = [f] { return f ? validateForm(f) : true; };
  return form;
}

QWidget* ProdBasePage::_buildBodyPic(ProdInfoController* c) {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("ProdBodyPic"));
  if (!c) return block;
  QPointer<ProdInfoController> ctl(c);
  QPointer<QWidget> self(this);
  const ColorScheme& cs = AppColors::scheme();

  // The illustration shown is the controller's bodyPic; a double-tap on it asks the controller to
  // insert it.
  auto* pic = new AvatarWidget(c->bodyPic, {.size = 120});
  pic->setObjectName(QStringLiteral("ProdBodyPicShown"));
  ex::doubleTapOn(pic, [ctl] {
    if (ctl) ctl->onInsertPic();
  });

  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(2);
  // The note sits above the list, and whatever names the controller still holds are listed under
  // it.
  if (c->listingFailed) {
    // No listing is no empty one.
    auto* note = new TextWidget(QStringLiteral("插图列表未能读取"), TextStyle::of(13),
                                {.color = kRed, .maxLines = 2, .softWrap = true});
    note->setObjectName(QStringLiteral("ProdBodyPicUnlisted"));
    ll->addWidget(note);
  }
  for (const QString& n : c->listBodyPic) {
    // One row per illustration name; the row matching selectedBodyPic is highlighted.
    ll->addWidget(new ItemDelWidget(
        n, n == c->selectedBodyPic,
        [ctl](const QString& name) {
          if (ctl) ctl->onSelectPic(name);
        },
        [ctl](const QString& name) {
          if (ctl) (void)ctl->onDropPic(name);
        }));
  }
  ll->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ProdBodyPicList"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list);
  // A fixed 150 by 170 viewport scrolls vertically only, however many names there are.
  scroll->setFixedSize(150, 170);

  auto* add = new ButtonWidget(ButtonWidgetType::icon,
                               {.onPressed = [ctl, self] {
                                  if (ctl) (void)ctl->onAddPic(self);
                                },
                                .icon = IconWidget::glyph(QStringLiteral("add_box"), 28, cs.primary),
                                .width = 36,
                                .height = 36});
  add->setObjectName(QStringLiteral("ProdBodyPicAdd"));
  // The add button is off while the controller's pics job runs for gid.
  ex::offWhileRunning(add, c->pics, {}, c->gid);
  QWidget* crop = radios<int>(QStringLiteral("ProdCrop"),
                              {{QStringLiteral("源图"), 0}, {QStringLiteral("裁剪"), 1}}, c->cropMode,
                              [ctl](const int& v) {
                                if (ctl) ctl->onSetCrop(v);
                              });
  QList<QWidget*> items{new TitleWidget(QStringLiteral("插图")), pic, scroll, hbox({add, crop})};
  // The ratio field appears only in crop mode 1, with numeric input.
  if (c->cropMode == 1) {
    auto* ratio = new TitleInputWidget(QStringLiteral("宽高比"), 60, &c->ratioCtl,
                                       {.note = QStringLiteral("比如: 0.2, 0.5, 1, 2, 3"), .numeric = true});
    ratio->setObjectName(QStringLiteral("ProdRatio"));
    items << ratio;
  }
  QWidget* out = vbox(items);
  out->setObjectName(QStringLiteral("ProdBodyPic"));
  // The placeholder made at the top is used only on the null-controller path. Here it is deleted,
  // and the column takes its object name.
  delete block;
  return out;
}

}  // namespace qor
