#include "pages/requ/index/excel.h"

#include "common/consts/tables.h"
#include "common/models/hd/hd_due.h"
#include "common/models/info_addr.h"
#include "common/utils/time.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace qor::requ_excel {
namespace {

bool forbidden(char32_t c) {
  return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0xFFFE ||
         c == 0xFFFF;
}

QString label(const LabelTable& table, qint64 value) { return labelOr(table, value, QString()); }

QString str(const std::optional<QString>& v) { return v.value_or(QString()); }

QString deliveryInfo(const qcart::RequInfo& q) {
  const QString addr = QString::fromStdString(q.addr());
  if (q.exp() != 0 || addr.isEmpty()) return addr;
  const AddrInfo a = AddrInfo::decode(addr);
  return QStringLiteral("收货人:") + str(a.user) + QStringLiteral(" 手机:") + str(a.mobile) +
         QStringLiteral(" 城市:") + str(a.city) + QStringLiteral(" 地址:") + str(a.road) +
         QLatin1Char(' ');
}

}  // namespace

const QStringList& headers() {
  static const QStringList h = {
      QStringLiteral("申请时间"), QStringLiteral("流程"),     QStringLiteral("状态"),
      QStringLiteral("单号"),     QStringLiteral("申请人"),   QStringLiteral("商家"),
      QStringLiteral("类型"),     QStringLiteral("项目名"),   QStringLiteral("标签"),
      QStringLiteral("介绍"),     QStringLiteral("受助者"),   QStringLiteral("关系"),
      QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("年龄"),
      QStringLiteral("身份证"),   QStringLiteral("手机号"),   QStringLiteral("居住地址"),
      QStringLiteral("数量"),     QStringLiteral("配送方式"), QStringLiteral("配送信息"),
      QStringLiteral("备注")};
  return h;
}

QString sheetName(const QDateTime& first, const QDateTime& last) {
  const QString f = QStringLiteral("yyyy-MM-dd");
  return QStringLiteral("(") + first.toString(f) + QStringLiteral(")-(") + last.toString(f) +
         QLatin1Char(')');
}

QString cellText(const QString& text) {
  QString out;
  out.reserve(std::min<qsizetype>(text.size(), kMaxCellChars + 1));
  int chars = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && chars < kMaxCellChars; ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      ++chars;
      continue;
    }
    const char16_t u = c.unicode();
    if (u == u'\r') {
      if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
      out += QLatin1Char('\n');
      ++chars;
      continue;
    }
    if (forbidden(u)) continue;
    out += c;
    ++chars;
  }
  return out;
}

std::optional<QList<Cell>> rowCells(const qcart::RequInfo& q, QString* error) {
  QString why;
  const auto due = HdDueModel::decode(QString::fromStdString(q.due()), &why);
  if (!due) {
    if (error)
      *error = QStringLiteral("申请单") + QString::fromStdString(q.sn()) +
               QStringLiteral("的资料无法读取(") + why + QLatin1Char(')');
    return std::nullopt;
  }
  if (error) error->clear();
  if (!due->user) return std::nullopt;
  const HDUserModel& u = *due->user;
  QList<Cell> cells;
  cells.reserve(22);
  cells << TimeUtil::getTime(q.createat()) << label(requActTable(), q.act())
        << label(requStatTable(), q.stat()) << QString::fromStdString(q.sn())
        << QString::fromStdString(q.buyer()) << QString::fromStdString(q.shop())
        << label(prodKindTable(), q.tp()) << QString::fromStdString(q.alias())
        << QString::fromStdString(q.tags()) << QString::fromStdString(q.intro()) << str(u.nick)
        << str(u.ship) << str(u.name) << (u.gender ? label(genderTable(), *u.gender) : QString())
        << qint64(TimeUtil::getAge(u.birth.value_or(0))) << str(u.idno) << str(u.acct)
        << str(u.addr) << qint64(q.num()) << label(deliveryTable(), q.exp()) << deliveryInfo(q)
        << QString::fromStdString(q.remark());
  return cells;
}

std::optional<QString> writeWorkbook(const QList<qcart::RequInfo>& rows, const QString& path,
                                     const QString& sheet) {
  const QFileInfo target(path);
  // A name of our own beside the target, so that the rename stays on one disk.
  QString tmpPath;
  {
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".requ-XXXXXX.xlsx")));
    tmp.setAutoRemove(false);
    if (!tmp.open()) return tmp.errorString();
    tmpPath = tmp.fileName();
  }
  const QByteArray tmpName = QFile::encodeName(tmpPath);
  auto dropTmp = [&] { QFile::remove(tmpPath); };

  lxw_workbook_options opts = {};
  opts.constant_memory = LXW_TRUE;  // rows go to disk as they are written
  lxw_workbook* book = workbook_new_opt(tmpName.constData(), &opts);
  if (!book) {
    dropTmp();
    return QStringLiteral("无法创建工作簿");
  }
  const QByteArray sheetUtf8 = sheet.toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(book, sheetUtf8.constData());
  if (!ws) {
    workbook_close(book);
    dropTmp();
    return QStringLiteral("无法创建工作表");
  }
  QString failure;
  auto put = [&](lxw_row_t r, lxw_col_t c, const Cell& cell) {
    lxw_error e;
    if (const auto* n = std::get_if<qint64>(&cell)) {
      e = worksheet_write_number(ws, r, c, double(*n), nullptr);
    } else {
      const QByteArray t = cellText(std::get<QString>(cell)).toUtf8();
      if (t.isEmpty()) return true;
      e = worksheet_write_string(ws, r, c, t.constData(), nullptr);
    }
    if (e != LXW_NO_ERROR) failure = QString::fromUtf8(lxw_strerror(e));
    return e == LXW_NO_ERROR;
  };
  const QStringList& head = headers();
  bool good = true;
  for (int c = 0; good && c < head.size(); ++c) good = put(0, lxw_col_t(c), head.at(c));
  lxw_row_t r = 1;
  for (const auto& q : rows) {
    if (!good) break;
    QString why;
    const auto cells = rowCells(q, &why);
    if (!cells) {
      if (!why.isEmpty()) {
        failure = why;
        good = false;
      }
      continue;
    }
    for (int c = 0; good && c < cells->size(); ++c) good = put(r, lxw_col_t(c), cells->at(c));
    ++r;
  }
  const lxw_error closed = workbook_close(book);  // frees the workbook in every case
  if (!good) {
    dropTmp();
    return failure;
  }
  if (closed != LXW_NO_ERROR) {
    dropTmp();
    return QString::fromUtf8(lxw_strerror(closed));
  }
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(tmpName.toStdString()),
                          std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()),
                          ec);
  if (ec) {
    dropTmp();
    return QString::fromLocal8Bit(ec.message().c_str());
  }
  return std::nullopt;
}

}  // namespace qor::requ_excel
