// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <cstddef>
#include <functional>
#include <type_traits>

namespace qg {

class ZipEntryReader;

// Told how much of a part has been read; false stops the reading (it throws ReadCancelled).
using PartProgress = std::function<bool(qint64 done, qint64 total)>;
struct ReadCancelled {};

// What a walk (XmlPart::walk) does with an element it meets.
enum class Visit {
    Done,   // the element was read through (skipped, its text read, a walk of its own)
    Enter,  // its children are walked too
};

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
    // Walks the rest of the current element, to its end tag: onStart at each element met inside
    // it says what it did with that element (Visit); onText (when given) takes each run of text,
    // onEnd (when given) each end tag, the current element's own last. The part ending first
    // fails with "it ends inside <where>".
    template <typename OnStart, typename OnText = std::nullptr_t, typename OnEnd = std::nullptr_t>
    void walk(const char* where, OnStart&& onStart, OnText&& onText = nullptr,
              OnEnd&& onEnd = nullptr);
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

template <typename OnStart, typename OnText, typename OnEnd>
void XmlPart::walk(const char* where, OnStart&& onStart, OnText&& onText, OnEnd&& onEnd) {
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
            case QXmlStreamReader::StartElement:
                if (onStart() == Visit::Enter) ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if constexpr (!std::is_null_pointer_v<std::decay_t<OnEnd>>) onEnd();
                break;
            case QXmlStreamReader::Characters:
                if constexpr (!std::is_null_pointer_v<std::decay_t<OnText>>) onText(xml_.text());
                break;
            case QXmlStreamReader::EndDocument:
                fail(QStringLiteral("it ends inside %1").arg(QLatin1String(where)));
            default:
                break;
        }
    }
}

}  // namespace qg
