/*
 * Defines the standard grid's constructor, which only passes the parent on.
 */
#include "orveldbgrid.h"

namespace controls {

TOrvelDBGrid::TOrvelDBGrid(QWidget* parent) : TOrvelCustomGrid(parent) {}

} // namespace controls
