#include "orveldbgrid.h"

TOrvelDBGrid::TOrvelDBGrid(QWidget* parent) : TOrvelCustomGrid(parent) {}
