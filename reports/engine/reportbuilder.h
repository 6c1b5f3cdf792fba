#pragma once

#include "preparedreport.h"
#include "reportbindings.h"
#include "reporttemplate.h"

namespace reports::engine {

// Lays a template out into pages: checks first that every dataset, field, variable, function and band
// it names is there (ReportError naming the file, line and name), then walks the bands over their row
// sources. When a text asks for the number of pages, the report is laid out twice, the second time
// knowing it.
PreparedReport buildReport(const ReportTemplate& report, const ReportBindings& bindings);

} // namespace reports::engine
