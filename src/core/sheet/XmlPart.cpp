// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/XmlPart.h"

#include "core/Error.h"
#include "core/sheet/ZipArchive.h"

namespace qg {

namespace {

// Feeds a zip entry to Qt's XML stream reader in pieces of up to 256 KiB and hands out its tokens
// as one unbroken sequence. next() is the hub: readElementText() and the walks draw their tokens
// through it, and it calls feed() only once the parser has run dry. It also keeps the element
// depth, so tokens taken straight from xml() would upset the test for the end of the root.
constexpr qsizetype kChunkBytes = 256 * 1024;

}  // namespace

XmlPart::XmlPart(ZipEntryReader& entry, PartProgress progress)
    : entry_(entry), progress_(std::move(progress)) {
    chunk_.resize(kChunkBytes);
}

bool XmlPart::feed() {
    if (atEnd_) return false;
    const qsizetype n = entry_.read(chunk_.data(), chunk_.size());
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    // Copies just the n bytes read, since the next call writes over chunk_.
    xml_.addData(QByteArray(chunk_.constData(), n));
    if (progress_ && !progress_(entry_.done(), entry_.size())) throw ReadCancelled{};
    return true;
}

QXmlStreamReader::TokenType XmlPart::next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement) ++depth_;
        // For <a><b/></a> the depth goes 1, 2, 1, 0, and only that last step marks the root as
        // closed.
        if (token == QXmlStreamReader::EndElement && --depth_ == 0) rootClosed_ = true;
        if (token == QXmlStreamReader::DTD)
            fail(
                QStringLiteral("it holds a document type declaration, which a spreadsheet "
                               "never has"));
        if (token != QXmlStreamReader::Invalid) return token;
        // A premature end is the one error that more data cures: the loop feeds the parser and
        // asks again.
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError) fail(xml_.errorString());
        if (!feed()) {
            // Nothing may follow the root element but blanks and comments.
            if (rootClosed_) return QXmlStreamReader::EndDocument;
            fail(QStringLiteral("it ends before its XML does"));
        }
    }
}

// Compares local names only, so a prefix is ignored; the first match wins and an absent attribute
// gives a null view.
QStringView XmlPart::attribute(QLatin1String localName) const {
    // Read in place: a loop over the list returned would copy every attribute first.
    const QXmlStreamAttributes attributes = xml_.attributes();
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == localName) return a.value();
    return {};
}

// Call it right after a start tag was returned, as depth begins at 1 for that element.
void XmlPart::readElementText(QString* text) {
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (text) text->append(xml_.text());
                break;
            case QXmlStreamReader::EndDocument:
                fail(QStringLiteral("it ends before its XML does"));
            default:
                break;
        }
    }
}

void XmlPart::fail(const QString& what) const {
    throw Error(QStringLiteral("its part %1 is not valid (line %2: %3)")
                    .arg(entry_.name())
                    .arg(xml_.lineNumber())
                    .arg(what));
}

}  // namespace qg
