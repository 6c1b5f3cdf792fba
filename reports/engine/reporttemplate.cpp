/*
 * Gives band and object kinds their names as written in templates, keeps an object's text together
 * with its parsed parts, and finds objects and bands by name across all pages. setText is the only
 * way to change a text, so the parts stay in step with it.
 */
#include "reporttemplate.h"

#include "reporterror.h"

namespace reports::engine {

// These names are the kind values the template reader matches; a value outside the enum gives an
// empty string.
QString bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("title");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageHeader:
        return QStringLiteral("pageHeader");
    case BandKind::PageFooter:
        return QStringLiteral("pageFooter");
    case BandKind::MasterHeader:
        return QStringLiteral("masterHeader");
    case BandKind::MasterData:
        return QStringLiteral("masterData");
    case BandKind::MasterFooter:
        return QStringLiteral("masterFooter");
    case BandKind::DetailHeader:
        return QStringLiteral("detailHeader");
    case BandKind::DetailData:
        return QStringLiteral("detailData");
    case BandKind::DetailFooter:
        return QStringLiteral("detailFooter");
    case BandKind::GroupHeader:
        return QStringLiteral("groupHeader");
    case BandKind::GroupFooter:
        return QStringLiteral("groupFooter");
    case BandKind::Child:
        return QStringLiteral("child");
    case BandKind::Overlay:
        return QStringLiteral("overlay");
    }
    return {};
}

QString objectKindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("text");
    case ObjectKind::Line:
        return QStringLiteral("line");
    case ObjectKind::Rect:
        return QStringLiteral("rect");
    case ObjectKind::Picture:
        return QStringLiteral("picture");
    }
    return {};
}

// Parses first and stores only after success, so on a ParseError both the text and the parts keep
// their earlier values; the error becomes a ReportError naming the object and expression.
void ReportObject::setText(const QString& text) {
    try {
        m_parts = parseText(text);
    } catch (const ParseError& e) {
        throw ReportError(QStringLiteral("Объект «%1»: ошибка в выражении «%2»: %3").arg(name, text, e.text));
    }
    m_text = text;
}

// Searches pages, then bands, then objects in order; the first match wins when names repeat, and
// null means none.
ReportObject* ReportTemplate::findObject(const QString& name) {
    for (TemplatePage& p : pages)
        for (Band& b : p.bands)
            for (ReportObject& o : b.objects)
                if (o.name == name) return &o;
    return nullptr;
}

// Same search over bands; the pointer is into the vectors and is lost if bands or pages are added.
Band* ReportTemplate::findBand(const QString& name) {
    for (TemplatePage& p : pages)
        for (Band& b : p.bands)
            if (b.name == name) return &b;
    return nullptr;
}

} // namespace reports::engine
