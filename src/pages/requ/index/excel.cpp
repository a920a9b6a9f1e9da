/*
 * Turns application rows into spreadsheet cells and writes them to an xlsx workbook through
 * libxlsxwriter. One template, buildRow, decodes the applicant's person data and emits columns 0
 * to 21 in header order. CellList collects those cells as values for rowCells, and SheetRow writes
 * them straight into a worksheet. Text that passes cellReady is written as it is; other text is
 * rewritten by cellText, which drops forbidden control characters, turns CR and CRLF into LF, and
 * stops at kMaxCellChars characters. writeWorkbook writes into a temporary file beside the target
 * and renames it over the target only when every row and the close succeeded; otherwise it removes
 * the temporary file.
 */
#include "pages/requ/index/excel.h"

#include "common/consts/tables.h"
#include "common/models/hd/hd_due.h"
#include "common/models/info_addr.h"
#include "common/utils/time.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <system_error>

namespace qor::requ_excel {
namespace {

QString label(const LabelTable& table, qint64 value) { return labelOr(table, value, QString()); }

// These are C0 controls other than tab, LF and CR, plus U+FFFE and U+FFFF. cellText handles CR
// before it asks this.
bool forbidden(char32_t c) {
  return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0xFFFE ||
         c == 0xFFFF;
}



QString str(const std::optional<QString>& v) { return v.value_or(QString()); }

QString deliveryInfo(const qcart::RequInfo& q) {
  const QString addr = QString::fromStdString(q.addr());
  // A nonzero exp, or an empty address, keeps the stored text. Only exp 0 decodes the text into
  // the person's fields.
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
  // Reserves room for at most kMaxCellChars + 1 UTF-16 units; a surrogate pair takes two units but
  // counts as one character.
  out.reserve(std::min<qsizetype>(text.size(), kMaxCellChars + 1));
  int chars = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && chars < kMaxCellChars; ++i) {
    const QChar c = text.at(i);
    // A complete surrogate pair counts once. A lone surrogate falls through and is kept as one
    // character.
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      ++chars;
      continue;
    }
    const char16_t u = c.unicode();
    if (u == u'\r') {
      // CRLF becomes a single LF, and a lone CR also becomes LF: "a\r\nb" gives "a\nb", which is 3
      // characters.
      if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
      out += QLatin1Char('\n');
      ++chars;
      continue;
    }
    // Removed characters do not count toward the limit.
    if (forbidden(u)) continue;
    out += c;
    ++chars;
  }
  return out;
}

namespace {

// TimeUtil::getTime(seconds) with its default format, read from the C
// library's local time for the years it prints alike (a tenth of the cost):
// the 19 characters in `buf`, or 0 for the years it leaves to TimeUtil.
int createdAtText(qint64 seconds, char (&buf)[32]) {
  std::tm tm{};
  if (seconds < 0 || !TimeUtil::localParts(seconds, &tm)) return 0;  // 1970 to 2100
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                              tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  // Any other length returns 0, so TimeUtil formats the value instead.
  return n == 19 ? n : 0;
}

// Column 0: the time the application was made.
template <class Out>
bool createdAt(Out& out, qint64 seconds) {
  char buf[32];
  if (const int n = createdAtText(seconds, buf)) return out.ascii(0, buf, n);
  return out.text(0, TimeUtil::getTime(seconds));
}

// Column 20: the delivery's address as stored, or the person's address
// written out for delivery by post.
template <class Out>
bool delivery(Out& out, const qcart::RequInfo& q) {
  if (q.exp() != 0 || q.addr().empty()) return out.utf8(20, q.addr());
  return out.text(20, deliveryInfo(q));
}

// The cells of an application, built by one function for both the list of
// values (rowCells) and the writer: `Out` takes text(c, QString),
// utf8(c, std::string), ascii(c, const char*, int) (text that needs no
// cleaning), label(c, table, value) and number(c, qint64), and returns false
// to stop.
template <class Out>
std::optional<bool> buildRow(const qcart::RequInfo& q, const QDate& today, QString* error, Out& out) {
  QString why;
  const auto due = HdDueModel::decodePerson(q.due(), &why);
  // Unreadable person data aborts the row: rowCells yields nothing, and writeWorkbook stops with
  // this message.
  if (!due) {
    if (error)
      *error = QStringLiteral("申请单") + QString::fromStdString(q.sn()) +
               QStringLiteral("的资料无法读取(") + why + QLatin1Char(')');
    return std::nullopt;
  }
  if (error) error->clear();
  // An application without a user gives false, meaning no row rather than an error, and the error
  // text has been cleared.
  if (!due->user) return false;
  const HDUserModel& u = *due->user;
  // The && chain stops at the first output that returns false, so SheetRow's first write error
  // ends the row.
  const bool ok = createdAt(out, q.createat()) &&
                  out.label(1, requActTable(), q.act()) && out.label(2, requStatTable(), q.stat()) &&
                  out.utf8(3, q.sn()) && out.utf8(4, q.buyer()) && out.utf8(5, q.shop()) &&
                  out.label(6, prodKindTable(), q.tp()) && out.utf8(7, q.alias()) &&
                  out.utf8(8, q.tags()) && out.utf8(9, q.intro()) && out.text(10, str(u.nick)) &&
                  out.text(11, str(u.ship)) && out.text(12, str(u.name)) &&
                  (u.gender ? out.label(13, genderTable(), *u.gender) : out.text(13, QString())) &&
                  out.number(14, TimeUtil::getAge(u.birth.value_or(0), today)) &&
                  out.text(15, str(u.idno)) && out.text(16, str(u.acct)) && out.text(17, str(u.addr)) &&
                  out.number(18, q.num()) && out.label(19, deliveryTable(), q.exp()) &&
                  delivery(out, q) && out.utf8(21, q.remark());
  return ok;
}

// Collects the cells as values.
struct CellList {
  QList<Cell> cells;
  bool text(int, const QString& t) {
    cells << t;
    return true;
  }
  bool utf8(int c, const std::string& t) { return text(c, QString::fromStdString(t)); }
  bool ascii(int c, const char* t, int n) { return text(c, QString::fromLatin1(t, n)); }
  bool label(int c, const LabelTable& table, qint64 v) { return text(c, requ_excel::label(table, v)); }
  bool number(int, qint64 n) {
    cells << n;
    return true;
  }
};

// True when `s` is well-formed UTF-8 that a cell holds as it is: none of the
// characters cellText removes or changes, and at most kMaxCellChars of them.
bool cellReady(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t chars = 0;
  for (std::size_t i = 0; i < n; ++chars) {
    // Reaching the limit with bytes still left means cellText would cut the text, so the fast path
    // is refused.
    if (chars >= std::size_t(kMaxCellChars)) return false;
    const unsigned char b = p[i];
    if (b < 0x80) {
      // CR and the other bytes below 0x20 need cellText; tab and LF pass as they are.
      if (b < 0x20 && b != '\t' && b != '\n') return false;
      ++i;
      continue;
    }
    auto cont = [&](std::size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    if ((b & 0xE0) == 0xC0) {
      // Lead bytes C0 and C1 would be overlong two-byte forms, so they are refused.
      if (b < 0xC2 || !cont(1)) return false;
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      if (!cont(1) || !cont(2)) return false;
      const char32_t cp = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
      // Overlong three-byte forms, surrogates, U+FFFE and U+FFFF are refused, which leaves them to
      // cellText.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
      i += 3;
    } else if ((b & 0xF8) == 0xF0) {
      if (!cont(1) || !cont(2) || !cont(3)) return false;
      const char32_t cp = char32_t(b & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 |
                          char32_t(p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
      // Overlong four-byte forms and anything above U+10FFFF are refused; lead bytes F5 to F7
      // arrive here and fail this check.
      if (cp < 0x10000 || cp > 0x10FFFF) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Writes the cells of one row straight from UTF-8, cleaning only the texts
// that need it.
struct SheetRow {
  lxw_worksheet* ws = nullptr;
  lxw_row_t row = 0;
  QString failure;
  // The labels of each table, as written, by value.
  std::unordered_map<const LabelTable*, std::unordered_map<qint64, std::string>> labels;

  bool check(lxw_error e) {
    // The first libxlsxwriter error is kept as the failure that writeWorkbook reports.
    if (e != LXW_NO_ERROR) failure = QString::fromUtf8(lxw_strerror(e));
    return e == LXW_NO_ERROR;
  }
  bool put(int c, const char* t, std::size_t size) {
    // An empty text writes no cell, so the cell stays blank.
    if (size == 0) return true;
    return check(worksheet_write_string(ws, row, lxw_col_t(c), t, nullptr));
  }
  bool utf8(int c, const std::string& t) {
    if (cellReady(t)) return put(c, t.c_str(), t.size());
    const QByteArray clean = cellText(QString::fromUtf8(t.data(), qsizetype(t.size()))).toUtf8();
    return put(c, clean.constData(), std::size_t(clean.size()));
  }
  bool ascii(int c, const char* t, int n) { return put(c, t, std::size_t(n)); }
  bool text(int c, const QString& t) {
    if (t.isEmpty()) return true;
    const QByteArray bytes = t.toUtf8();
    if (cellReady(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
      return put(c, bytes.constData(), std::size_t(bytes.size()));
    const QByteArray clean = cellText(t).toUtf8();
    return put(c, clean.constData(), std::size_t(clean.size()));
  }
  bool label(int c, const LabelTable& table, qint64 v) {
    // Each label is cleaned and converted once per table and value. The map is keyed by the
    // table's address, so one table always reuses its entries.
    auto& byValue = labels[&table];
    auto it = byValue.find(v);
    if (it == byValue.end())
      it = byValue.emplace(v, cellText(requ_excel::label(table, v)).toStdString()).first;
    return put(c, it->second.c_str(), it->second.size());
  }
  // Ages and counts are written as numeric cells rather than text.
  bool number(int c, qint64 n) { return check(worksheet_write_number(ws, row, lxw_col_t(c), double(n), nullptr)); }
};

}  // namespace

std::optional<QList<Cell>> rowCells(const qcart::RequInfo& q, QString* error) {
  CellList out;
  out.cells.reserve(22);
  // The age is taken as of the current date, in the same way as writeWorkbook's rows.
  const auto built = buildRow(q, QDate::currentDate(), error, out);
  // Both unreadable data (nullopt) and an application without a user (false) give no cells.
  if (!built || !*built) return std::nullopt;
  return std::move(out.cells);
}

std::optional<QString> writeWorkbook(const QList<qcart::RequInfo>& rows, const QString& path,
                                     const QString& sheet) {
  const QFileInfo target(path);
  // A name of our own beside the target, so that the rename stays on one disk.
  QString tmpPath;
  {
    // QTemporaryFile fills in the XXXXXX and creates the file; with autoRemove off, the file
    // survives the end of this block, which closes it so that libxlsxwriter can open it by name.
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
  SheetRow out;
  out.ws = ws;
  const QStringList& head = headers();
  bool good = true;
  // The header row goes through the same text path into row 0, and its first failure skips the
  // rows.
  for (int c = 0; good && c < head.size(); ++c) good = out.text(c, head.at(c));
  const QDate today = QDate::currentDate();
  // Data rows start at 1, and the row number advances only for rows that were written, so no blank
  // lines are left.
  out.row = 1;
  for (const auto& q : rows) {
    if (!good) break;
    QString why;
    const auto built = buildRow(q, today, &why, out);
    if (!built) {
      out.failure = why;
      good = false;
      break;
    }
    // Checked even when buildRow returned false, because a write error also makes it return false
    // and must not be taken for a row with no user.
    if (!out.failure.isEmpty()) {  // the writer failed on a cell
      good = false;
      break;
    }
    if (*built) ++out.row;  // else no person: no row
  }
  const QString failure = out.failure;
  const lxw_error closed = workbook_close(book);  // frees the workbook in every case
  if (!good) {
    dropTmp();
    // The close still ran, so the workbook is freed; the temporary file is removed and the first
    // failure is returned.
    return failure;
  }
  if (closed != LXW_NO_ERROR) {
    dropTmp();
    return QString::fromUtf8(lxw_strerror(closed));
  }
  std::error_code ec;
  // An existing file at the target is replaced; any error leaves the target untouched and removes
  // the temporary file.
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
