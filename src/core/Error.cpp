#include "core/Error.h"

namespace qg {

QString withFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() > QChar('.')) return text + QLatin1Char('.');
    return text;
}

}  // namespace qg
