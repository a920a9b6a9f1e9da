// Reads a workbook back through openpyxl, as another program would: the
// sheet names and every cell of the first sheet with its Python type.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace requtest {

struct Sheet {
  bool ok = false;
  QString error;
  QStringList sheets;
  QJsonArray rows;  // rows of [value, type] pairs
  QString text(int r, int c) const {
    const QJsonValue v = rows.at(r).toArray().at(c).toArray().at(0);
    return v.isNull() ? QString() : v.isString() ? v.toString() : QString::number(v.toDouble());
  }
  QString type(int r, int c) const { return rows.at(r).toArray().at(c).toArray().at(1).toString(); }
  int count() const { return int(rows.size()); }
};

inline Sheet readXlsx(const QString& path) {
  static const char* script = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = [[[c, type(c).__name__] for c in r] for r in ws.iter_rows(values_only=True)]
print(json.dumps({"sheets": wb.sheetnames, "rows": rows}, ensure_ascii=False))
)py";
  Sheet s;
  QProcess p;
  // The system's Python, which has the distribution's openpyxl.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStringLiteral("python3");
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    s.error = QString::fromUtf8(p.readAllStandardError());
    return s;
  }
  const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  for (const auto& v : o.value("sheets").toArray()) s.sheets << v.toString();
  s.rows = o.value("rows").toArray();
  s.ok = true;
  return s;
}

}  // namespace requtest
