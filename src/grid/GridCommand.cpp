/*
 * Runs an owned edit step on the grid whenever Qt's undo stack asks, including on push.
 */
#include "grid/GridCommand.h"

#include "core/Grid.h"

namespace qg {

GridCommand::GridCommand(Grid& grid, std::unique_ptr<GridStep> step)
    : grid_(grid), step_(std::move(step)) {}

void GridCommand::redo() {
    step_->redo(grid_);
}

void GridCommand::undo() {
    step_->undo(grid_);
}

}  // namespace qg
