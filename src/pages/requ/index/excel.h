// The application workbook: one sheet of 22 columns, one row per application
// whose Due names a person, written by the spreadsheet writer into a
// temporary file beside the chosen path and renamed over it at the end.
//
// Everything here is pure work on values: the export runs it on a worker.
#pragma once

#include "qorcart.pb.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace qor::requ_excel {

// The longest text a cell holds (in characters).
inline constexpr int kMaxCellChars = 32767;

// The 22 header texts, in column order.
const QStringList& headers();

// "(" + first date + ")-(" + last date + ")", dates as yyyy-MM-dd.
QString sheetName(const QDateTime& first, const QDateTime& last);

// `text` as a cell can hold it: the characters the file format forbids
// removed (U+0000-U+0008, U+000B, U+000C, U+000E-U+001F, U+FFFE, U+FFFF),
// CR LF and a lone CR turned into LF, tab and LF kept, cut to kMaxCellChars.
QString cellText(const QString& text);

// One cell: text, or an integer.
using Cell = std::variant<QString, qint64>;

// The 22 cells of an application, or none when its Due holds no person (an
// empty Due). A Due that cannot be read sets *error, naming the Sn.
std::optional<QList<Cell>> rowCells(const qcart::RequInfo& requ, QString* error);

// Writes the header row and a row per application (in order) into sheet
// `sheet` of a new workbook at `path`. None on success, else the failure's
// text; on failure nothing is left at `path` that was not there before.
std::optional<QString> writeWorkbook(const QList<qcart::RequInfo>& rows, const QString& path,
                                     const QString& sheet);

}  // namespace qor::requ_excel
