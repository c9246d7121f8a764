// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qg {

class Document;
class UiTexts;
struct SortSpec;

// Finds the order of the rows beside the window, as a job with progress and Cancel, and moves
// them here as one step; false when the job was cancelled.
bool sortInJob(Document& doc, const UiTexts& texts, const SortSpec& request);

}  // namespace qg
