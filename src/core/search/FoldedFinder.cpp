// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/FoldedFinder.h"

#include <QString>

namespace qg {

namespace {

// Finds a text with Qt's own case-insensitive comparison. The byte scan settles nothing and
// answers Maybe, so a caller has to go on to find() with decoded text.
class CaseFoldingFinder : public FoldedFinder {
  public:
    explicit CaseFoldingFinder(QString text) : text_(std::move(text)) {}
    std::unique_ptr<FoldedFinder> clone() const override {
        return std::make_unique<CaseFoldingFinder>(text_);
    }
    Verdict scanUtf8(QByteArrayView, bool) override { return Verdict::Maybe; }
    bool find(QStringView text, qsizetype from, bool atStart, qsizetype& start,
              qsizetype& end) override {
        if (atStart) {
            // Cutting the text at from ties the match to that exact position.
            if (!text.mid(from).startsWith(text_, Qt::CaseInsensitive)) return false;
            start = from;
        } else {
            start = text.indexOf(text_, from, Qt::CaseInsensitive);
            if (start < 0) return false;
        }
        // A match is as long as the text sought: "ab" found at 3 ends at 5.
        end = start + text_.size();
        return true;
    }

  private:
    QString text_;
};

}  // namespace

std::unique_ptr<FoldedFinder> caseFoldingFinder(const QString& text) {
    return std::make_unique<CaseFoldingFinder>(text);
}

}  // namespace qg
