// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SessionList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace qg {
namespace {

// Writes the open tabs as a JSON object and reads them back under the same keys. Reading refuses
// the whole input when its size, syntax, format or version is wrong, in that order, but is lenient
// about single tabs. Since tabs can drop out on the way, the index of the shown one is moved along
// with them.
const QString kFormat = QStringLiteral("quillgrid-session");
constexpr int kVersion = 1;
// A session is a handful of paths: a bigger file is not one.
constexpr qsizetype kMaxBytes = qsizetype(4) << 20;

// A missing key or a value that is not a number gives 0, as does one out of range. The upper bound
// lies below the largest int, so the cast is defined: 12.7 gives 12, 3e9 gives 0.
int place(const QJsonObject& entry, const char* key) {
    const double value = entry.value(QLatin1String(key)).toDouble(0);
    return value >= 0 && value <= 2e9 ? static_cast<int>(value) : 0;
}

}  // namespace

QByteArray sessionToJson(const SessionList& session) {
    QJsonArray tabs;
    for (const SessionTab& tab : session.tabs) {
        tabs.append(QJsonObject{{QStringLiteral("path"), tab.path},
                                {QStringLiteral("row"), tab.row},
                                {QStringLiteral("col"), tab.col},
                                {QStringLiteral("top"), tab.top},
                                {QStringLiteral("left"), tab.left},
                                {QStringLiteral("filter"), tab.filter}});
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("current"), session.current},
                           {QStringLiteral("tabs"), tabs}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<SessionList> sessionFromJson(const QByteArray& json, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<SessionList> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Comes before parsing, so that a huge file costs no parse.
    if (json.size() > kMaxBytes) return fail(QStringLiteral("the file is too big for a session"));
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    if (parsed.error != QJsonParseError::NoError) return fail(parsed.errorString());
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        return fail(QStringLiteral("not a session file"));
    // A missing version reads as 0 and is refused as well.
    if (root.value(QStringLiteral("version")).toInt(0) != kVersion)
        return fail(QStringLiteral("a session of another version"));
    SessionList session;
    const QJsonArray tabs = root.value(QStringLiteral("tabs")).toArray();
    const int stored = root.value(QStringLiteral("current")).toInt(0);
    int shown = stored;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        // An entry that is not an object becomes an empty one, has no path and is dropped below.
        const QJsonObject entry = tabs.at(i).toObject();
        SessionTab tab;
        tab.path = entry.value(QStringLiteral("path")).toString();
        if (tab.path.isEmpty()) {
            // Compared with stored, not shown, because i counts the entries as written. With
            // stored 2 and entry 1 dropped, shown becomes 1, where the same tab now stands.
            if (i < stored) --shown;
            continue;
        }
        tab.row = place(entry, "row");
        tab.col = place(entry, "col");
        tab.top = place(entry, "top");
        tab.left = place(entry, "left");
        tab.filter = entry.value(QStringLiteral("filter")).toString();
        session.tabs.push_back(tab);
    }
    const int count = static_cast<int>(session.tabs.size());
    // Without tabs the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. If the shown tab itself was dropped, the one after it is taken, or else the last.
    session.current = count == 0 ? 0 : std::clamp(shown, 0, count - 1);
    return session;
}

}  // namespace qg
