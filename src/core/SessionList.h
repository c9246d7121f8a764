// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace qg {

// One open file of a session, with where its view stood.
struct SessionTab {
    QString path;
    int row = 0, col = 0;   // the current cell
    int top = 0, left = 0;  // the scroll position, in pixels
    QString filter;         // the filter bar's text; empty: no filter
};
inline bool operator==(const SessionTab& a, const SessionTab& b) {
    return a.path == b.path && a.row == b.row && a.col == b.col && a.top == b.top &&
           a.left == b.left && a.filter == b.filter;
}

// The files open when the window last closed, in tab order, and the one shown.
struct SessionList {
    std::vector<SessionTab> tabs;
    int current = 0;
};
inline bool operator==(const SessionList& a, const SessionList& b) {
    return a.tabs == b.tabs && a.current == b.current;
}

// The session as a small JSON file.
QByteArray sessionToJson(const SessionList& session);
// Nothing, with the reason in error, for a file that is not a session of this program; entries
// that make no sense (no path, negative places) are passed over, and the rest is kept.
std::optional<SessionList> sessionFromJson(const QByteArray& json, QString* error = nullptr);

}  // namespace qg
