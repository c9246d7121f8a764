// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;

namespace qg {

// With QUILLGRID_EXIT_AFTER_SHOW=1 in the environment the program ends as soon as the grid has
// been painted with the document named on the command line: benchmarks time a start that way.
void exitAfterShowWhenAsked(TForm1& form);

}  // namespace qg
