// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The source tree's root, for the fixtures and scripts a test reads: ctest passes it in
// QG_SOURCE_DIR; run by hand, the folder the tests were built from.
QString testSourceDir();
