// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <functional>

namespace qg {

class ZipEntryReader;

// Told how much of a part has been read; false stops the reading (it throws ReadCancelled).
using PartProgress = std::function<bool(qint64 done, qint64 total)>;
struct ReadCancelled {};

// One XML part of a zip container, read as a stream: its bytes are unpacked a piece at a time
// and handed to Qt's XML stream reader, so a part of any size costs little memory. A document
// type declaration is refused outright: the parts of a spreadsheet never have one, and it is
// where entity tricks (a billion laughs, outside files) would hide. Errors are thrown as
// qg::Error naming the part and the line.
class XmlPart {
  public:
    explicit XmlPart(ZipEntryReader& entry, PartProgress progress = {});

    // The next token, as QXmlStreamReader::readNext gives it; EndDocument at the end.
    QXmlStreamReader::TokenType next();
    QXmlStreamReader& xml() { return xml_; }
    QStringView name() const { return xml_.name(); }
    QStringView attribute(QLatin1String localName) const;
    // Reads up to the end of the current element; its text (of all elements inside it) is
    // appended to text when given.
    void readElementText(QString* text = nullptr);
    void skipElement() { readElementText(nullptr); }
    [[noreturn]] void fail(const QString& what) const;

  private:
    bool feed();

    ZipEntryReader& entry_;
    PartProgress progress_;
    QXmlStreamReader xml_;
    QByteArray chunk_;
    bool atEnd_ = false;
    int depth_ = 0;
    bool rootClosed_ = false;
};

}  // namespace qg
