#pragma once

#include "reporttemplate.h"

#include <QString>

namespace reports::engine {

// Reads a template of our XML format (FORMAT.md beside this file). A missing file, a text that is not
// XML, an unknown element, band kind or attribute, a bad number or a damaged expression throws
// ReportError naming the file and the line.
ReportTemplate readTemplateFile(const QString& path);
// `file` names the template in messages; relative picture files are looked for in `baseDir`.
ReportTemplate readTemplateText(const QString& xml, const QString& file, const QString& baseDir = QString());

} // namespace reports::engine
