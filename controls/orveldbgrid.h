#pragma once

#include "orvelcustomgrid.h"

namespace controls {

// The program's standard grid: the plain dataset grid with the row saving on Enter, the per-cell editor
// switch and the safe editor handling of the program's grids. The money grids use it.
class TOrvelDBGrid : public TOrvelCustomGrid {
    Q_OBJECT
public:
    explicit TOrvelDBGrid(QWidget* parent = nullptr);
};

} // namespace controls
