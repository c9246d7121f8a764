// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/WinVersion.h"

namespace {

using Family = qg::WindowsVersion::Family;

// Compares the code that classifyWindowsVersion gives for a family, version and service pack with
// a table, where -1 stands for a version without a code, then checks what WinVersionCode reports
// for the running system.
TEST(WinVersionCode, ClassifiesEveryRowOfTheTable) {
    struct Case {
        Family family;
        unsigned major, minor;
        const char* servicePack;
        int code;
    };
    // For 9x 4.10 the second character of the service pack decides: " A " and "xA" give 2, while
    // "A", " a" and " B" give 1. NT 6.0, 6.1 and 6.3 share code 7, but NT 5.2 has none.
    const std::vector<Case> cases{
        {Family::Windows9x, 4, 0, "", 0},     {Family::Windows9x, 4, 10, " B", 1},
        {Family::Windows9x, 4, 10, "", 1},    {Family::Windows9x, 4, 10, "A", 1},
        {Family::Windows9x, 4, 10, " A ", 2}, {Family::Windows9x, 4, 10, "xA", 2},
        {Family::Windows9x, 4, 10, " a", 1},  {Family::Windows9x, 4, 90, "", 3},
        {Family::Windows9x, 4, 3, "", -1},    {Family::Windows9x, 5, 0, "", -1},
        {Family::WindowsNt, 3, 51, "", 4},    {Family::WindowsNt, 4, 0, "SP6", 4},
        {Family::WindowsNt, 5, 0, "", 5},     {Family::WindowsNt, 5, 1, "SP3", 6},
        {Family::WindowsNt, 5, 2, "", -1},    {Family::WindowsNt, 5, 7, "", -1},
        {Family::WindowsNt, 6, 0, "", 7},     {Family::WindowsNt, 6, 1, "SP1", 7},
        {Family::WindowsNt, 6, 3, "", 7},     {Family::WindowsNt, 7, 0, "", -1},
        {Family::WindowsNt, 10, 0, "", -1},   {Family::Other, 4, 0, "", -1},
        {Family::Other, 6, 1, "", -1},
    };
    for (const Case& c : cases) {
        const qg::WindowsVersion v{c.family, c.major, c.minor, QString::fromLatin1(c.servicePack)};
        EXPECT_EQ(qg::classifyWindowsVersion(v), c.code)
            << int(c.family) << " " << c.major << "." << c.minor << " '" << c.servicePack << "'";
    }
}

// Holds only on a host for which -1 is the right answer.
TEST(WinVersionCode, ThisSystemReportsNoWindowsVersion) {
    EXPECT_EQ(qg::WinVersionCode(), -1);
}

}  // namespace
