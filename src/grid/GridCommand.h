#pragma once

#include <QUndoCommand>
#include <memory>

#include "core/EditSteps.h"

namespace qg {

class Grid;

// A step of the document on the window's undo stack.
class GridCommand : public QUndoCommand {
  public:
    GridCommand(Grid& grid, std::unique_ptr<GridStep> step);

    void redo() override;
    void undo() override;
    const GridStep& step() const { return *step_; }

  private:
    Grid& grid_;
    std::unique_ptr<GridStep> step_;
};

}  // namespace qg
