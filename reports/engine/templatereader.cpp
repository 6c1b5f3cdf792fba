/*
 * Reads an XML report template into a ReportTemplate, checking every element and attribute as it
 * goes. A Reader walks the stream once in document order: the report, its pages, their bands and
 * the bands' objects. Each level reads its attributes before asking nextElement for children,
 * because attributes belong only to the current start element. Font defaults pass down by value,
 * so a band's font change reaches only its own objects. Every problem throws a ReportError with
 * the file and the reader's current line; readTemplateFile loads a file and resolves pictures
 * against its folder.
 */
#include "templatereader.h"

#include "reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QXmlStreamReader>
#include <cmath>

namespace reports::engine {

namespace {

// What an outer element passes to inner ones; copied at each level so a change stays within that
// element.
struct Defaults {
    FontStyle font;
};

// The fonts of a Windows form and the metric-compatible fonts installed here.
QString fontFamily(const QString& name) {
    // Compared without regard to case; any other name is kept as written.
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return name;
}

// An expression as a message quotes it: a long one only by its beginning.
QString excerpt(const QString& text) {
    // A 150-character expression is quoted as its first 100 characters and an ellipsis.
    constexpr qsizetype Max = 100;
    return text.size() <= Max ? text : text.left(Max) + QStringLiteral("…");
}

class Reader {
public:
    Reader(const QString& xml, const QString& file, const QString& baseDir)
        : m_xml(xml), m_file(file), m_baseDir(baseDir) {}

    // The root must be a report element, whose font and size become the defaults; its children
    // must all be pages, at least one.
    ReportTemplate read() {
        ReportTemplate t;
        t.file = m_file;
        // A document without any element, or with only a stream error, fails here.
        if (!nextElement()) damaged(QStringLiteral("в нем нет элементов"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("это не шаблон отчета: корневой элемент «%1» вместо «report»")
                     .arg(m_xml.name()));
        Defaults d;
        checkAttributes({"font", "size"});
        readFont(d.font);
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("page"))
                fail(QStringLiteral("неизвестный элемент «%1»").arg(m_xml.name()));
            t.pages.push_back(readPage(d));
        }
        // Checked again because nextElement returns at the root's end element without looking for
        // errors.
        if (m_xml.hasError()) damaged(m_xml.errorString());
        if (t.pages.empty()) fail(QStringLiteral("в шаблоне нет ни одной страницы"));
        return t;
    }

private:
    // The line is the stream's current position, so it points at the element being read when the
    // error is found.
    [[noreturn]] void fail(const QString& text) const {
        throw ReportError::inTemplate(m_file, int(m_xml.lineNumber()), text);
    }
    [[noreturn]] void damaged(const QString& why) const {
        fail(QStringLiteral("файл поврежден (%1)").arg(why));
    }

    // The next child element of the current one; false at its end.
    bool nextElement() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("лишний текст «%1»").arg(m_xml.text().trimmed()));
                break;
            default:
                break;
            }
        }
        // Reached only when the stream runs out without an end element, as in a cut-off file.
        if (m_xml.hasError()) damaged(m_xml.errorString());
        return false;
    }

    // Every attribute must be in the list; names are compared with case, so "Size" is refused.
    void checkAttributes(std::initializer_list<const char*> allowed) const {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool ok = false;
            for (const char* name : allowed)
                ok = ok || a.name() == QLatin1String(name);
            if (!ok) fail(QStringLiteral("у элемента «%1» нет атрибута «%2»").arg(m_xml.name(), a.name()));
        }
    }

    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // The fallback only when the attribute is absent; a present but empty one gives an empty
    // string.
    QString text(const char* name, const QString& fallback = QString()) const {
        return has(name) ? m_xml.attributes().value(QLatin1String(name)).toString() : fallback;
    }

    // A number of the attribute, from 0 to `max`; the fallback when the attribute is missing.
    double number(const char* name, double fallback, double max) const {
        if (!has(name)) return fallback;
        QString t = text(name).trimmed();
        // A decimal comma is accepted: "2,5" reads as 2.5.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("в атрибуте «%1» не число: «%2»").arg(QLatin1String(name), text(name)));
        // With a limit of 200, a size of 250 fails here, as does any negative number.
        if (v < 0 || v > max)
            fail(QStringLiteral("в атрибуте «%1» число «%2» вне пределов от 0 до %3")
                     .arg(QLatin1String(name), text(name))
                     .arg(max));
        return v;
    }
    double length(const char* name, double fallback) const {
        return number(name, fallback, reports::engine::limits::MaxLength);
    }
    // The range is checked on the number before it is truncated toward zero: rows="2.7" gives 2.
    int whole(const char* name, int fallback, int max) const { return int(number(name, fallback, max)); }

    // Accepts yes, true, 1 and no, false, 0 in any case; anything else fails, and fail never
    // returns.
    bool flag(const char* name, bool fallback) const {
        if (!has(name)) return fallback;
        const QString v = text(name).trimmed().toLower();
        if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1")) return true;
        if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("0")) return false;
        fail(QStringLiteral("в атрибуте «%1» должно быть yes или no, а не «%2»")
                 .arg(QLatin1String(name), text(name)));
    }

    QColor color(const char* name, const QColor& fallback) const {
        if (!has(name)) return fallback;
        // A colour name or a # hex form is accepted; an unknown one is refused.
        const QColor c = QColor::fromString(text(name).trimmed());
        if (!c.isValid())
            fail(
                QStringLiteral("в атрибуте «%1» неизвестный цвет «%2»").arg(QLatin1String(name), text(name)));
        return c;
    }

    // Changes only what is present, so missing attributes keep the inherited value; a size of 0
    // passes the range check but is refused here.
    void readFont(FontStyle& f) const {
        if (has("font")) f.family = fontFamily(text("font").trimmed());
        f.size = number("size", f.size, reports::engine::limits::MaxFontSize);
        if (f.size <= 0) fail(QStringLiteral("размер шрифта должен быть больше нуля"));
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
    }

    // A ParseError becomes a template error quoting the start of the expression.
    NodePtr expression(const QString& source) const {
        try {
            return parseExpression(source);
        } catch (const ParseError& e) {
            fail(QStringLiteral("ошибка в выражении «%1»: %2").arg(excerpt(source), e.text));
        }
    }

    // "[expr]" or "expr"
    NodePtr bracketed(const char* name) const {
        QString t = text(name).trimmed();
        // Brackets are dropped only as a pair: "[a+b]" and "a+b" parse alike, and "[a" is parsed
        // as written.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) t = t.mid(1, t.size() - 2);
        return expression(t);
    }

    TemplatePage readPage(Defaults d) {
        TemplatePage p;
        p.line = int(m_xml.lineNumber());
        checkAttributes({"paper", "orientation", "width", "height", "margins", "left", "top", "right",
                         "bottom", "font", "size"});
        // The page's own font becomes the default for its bands.
        readFont(d.font);
        QSizeF size(210, 297);
        // Paper names are compared without case; an unknown name fails.
        if (has("paper")) {
            static const std::pair<const char*, QPageSize::PageSizeId> known[] = {
                {"A3", QPageSize::A3},      {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
                {"A6", QPageSize::A6},      {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter},
                {"Legal", QPageSize::Legal}};
            bool found = false;
            for (const auto& [key, id] : known) {
                if (text("paper").trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
                    size = QPageSize(id).size(QPageSize::Millimeter);
                    found = true;
                }
            }
            if (!found) fail(QStringLiteral("неизвестный размер бумаги «%1»").arg(text("paper")));
        }
        // Width and height override the paper one at a time: paper A4 with width 100 gives 100 by
        // 297.
        size = QSizeF(length("width", size.width()), length("height", size.height()));
        const QString orientation = text("orientation", QStringLiteral("portrait")).trimmed();
        // Landscape only turns a taller size; portrait keeps the size as given, even a wider one.
        if (orientation == QLatin1String("landscape")) {
            if (size.width() < size.height()) size.transpose();
        } else if (orientation != QLatin1String("portrait")) {
            fail(QStringLiteral("ориентация — portrait или landscape, а не «%1»").arg(orientation));
        }
        // Reached when width or height is given as 0.
        if (size.width() <= 0 || size.height() <= 0) fail(QStringLiteral("у страницы нет размера"));
        p.size = size;
        // One number for all sides, or four in left, top, right, bottom order; any bad entry
        // clears the list so that it matches neither count and fails.
        if (has("margins")) {
            const QStringList v = text("margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<double> m;
            for (const QString& s : v) {
                bool ok = false;
                m << QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok || !std::isfinite(m.back()) || m.back() < 0 ||
                    m.back() > reports::engine::limits::MaxLength) {
                    m.clear();
                    break;
                }
            }
            if (m.size() == 1)
                p.margins = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4)
                p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
            else
                fail(QStringLiteral("поля страницы — одно или четыре числа от 0 до %1: «%2»")
                         .arg(reports::engine::limits::MaxLength)
                         .arg(text("margins")));
        }
        // Side attributes override what margins set, one side at a time.
        p.margins = QMarginsF(length("left", p.margins.left()), length("top", p.margins.top()),
                              length("right", p.margins.right()), length("bottom", p.margins.bottom()));
        // A 210 mm wide page with 105 mm left and right margins leaves nothing to print and fails.
        if (p.margins.left() + p.margins.right() >= size.width() ||
            p.margins.top() + p.margins.bottom() >= size.height())
            fail(QStringLiteral("поля страницы не оставляют места для печати"));
        // Only band elements may stand inside a page.
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("band"))
                fail(QStringLiteral("неизвестный элемент «%1»").arg(m_xml.name()));
            p.bands.push_back(readBand(d));
        }
        return p;
    }

    Band readBand(Defaults d) {
        Band b;
        b.line = int(m_xml.lineNumber());
        checkAttributes({"kind", "name", "height", "dataset", "rows", "condition", "newPage", "repeat",
                         "child", "anchor", "font", "size"});
        static const BandKind kinds[] = {
            BandKind::Title,        BandKind::Summary,      BandKind::PageHeader,   BandKind::PageFooter,
            BandKind::MasterHeader, BandKind::MasterData,   BandKind::MasterFooter, BandKind::DetailHeader,
            BandKind::DetailData,   BandKind::DetailFooter, BandKind::GroupHeader,  BandKind::GroupFooter,
            BandKind::Child,        BandKind::Overlay};
        // A missing kind reads as empty, matches no name and fails.
        const QString kind = text("kind").trimmed();
        bool found = false;
        for (BandKind k : kinds) {
            if (bandKindName(k) == kind) {
                b.kind = k;
                found = true;
            }
        }
        if (!found) fail(QStringLiteral("неизвестный вид полосы «%1»").arg(kind));
        // The fallback is built before text() looks, so the count goes up for every band: an
        // unnamed title read third becomes "title3".
        b.name = text("name", QStringLiteral("%1%2").arg(kind).arg(++m_bandCount));
        b.height = length("height", 0);
        b.dataset = text("dataset").trimmed();
        b.rows = whole("rows", 1, reports::engine::limits::MaxRows);
        b.newPage = flag("newPage", false);
        b.repeat = flag("repeat", false);
        b.child = text("child").trimmed();
        b.anchor = text("anchor").trimmed();
        // Only an overlay may have an anchor.
        if (!b.anchor.isEmpty() && b.kind != BandKind::Overlay)
            fail(QStringLiteral("полоса «%1»: привязка (anchor) бывает только у полосы overlay").arg(b.name));
        // The condition is required for group headers and read only for them; other bands accept
        // it and ignore it.
        if (b.kind == BandKind::GroupHeader) {
            if (!has("condition"))
                fail(QStringLiteral("у заголовка группы «%1» нет условия (condition)").arg(b.name));
            b.conditionText = text("condition");
            b.condition = bracketed("condition");
        }
        // The band's font is read last; it reaches its objects through d.
        readFont(d.font);
        // Every child element becomes an object; readObject refuses unknown names.
        while (nextElement())
            b.objects.push_back(readObject(d));
        return b;
    }

    ReportObject readObject(const Defaults& d) {
        ReportObject o;
        o.line = int(m_xml.lineNumber());
        const QString element = m_xml.name().toString();
        if (element == QLatin1String("text"))
            o.kind = ObjectKind::Text;
        else if (element == QLatin1String("line"))
            o.kind = ObjectKind::Line;
        else if (element == QLatin1String("rect"))
            o.kind = ObjectKind::Rect;
        else if (element == QLatin1String("picture"))
            o.kind = ObjectKind::Picture;
        else
            fail(QStringLiteral("неизвестный объект «%1»").arg(element));

        // Each kind has its own attribute list: fill on a line or source on a text fails.
        switch (o.kind) {
        case ObjectKind::Text:
            checkAttributes({"name",  "tag",    "x",       "y",          "w",         "h",      "font",
                             "size",  "bold",   "italic",  "underline",  "align",     "valign", "wrap",
                             "grow",  "shrink", "padding", "decimals",   "group",     "zero",   "dateformat",
                             "color", "fill",   "frame",   "frameWidth", "frameColor"});
            break;
        case ObjectKind::Line:
            checkAttributes({"name", "tag", "x", "y", "w", "h", "width", "color"});
            break;
        case ObjectKind::Rect:
            checkAttributes({"name", "tag", "x", "y", "w", "h", "width", "color", "fill"});
            break;
        case ObjectKind::Picture:
            checkAttributes({"name", "tag", "x", "y", "w", "h", "source", "file", "aspect"});
            break;
        }
        // Counted for every object, named or not, as with bands.
        o.name = text("name", QStringLiteral("%1%2").arg(element).arg(++m_objectCount));
        o.tag = text("tag");
        // Position and size all default to 0 and must lie from 0 to MaxLength.
        o.rect = QRectF(length("x", 0), length("y", 0), length("w", 0), length("h", 0));

        if (o.kind == ObjectKind::Text) {
            // Starts from the band's font and overrides it with the object's own attributes.
            o.font = d.font;
            readFont(o.font);
            o.align = alignment();
            o.wrap = flag("wrap", true);
            o.grow = flag("grow", false);
            o.shrinkTo = number("shrink", 0, reports::engine::limits::MaxFontSize);
            // 0 means no shrinking; otherwise it may not exceed the font size, so size 8 with
            // shrink 10 fails.
            if (o.shrinkTo < 0 || o.shrinkTo > o.font.size)
                fail(QStringLiteral("наименьший размер шрифта «shrink» должен быть от 0 до размера шрифта"));
            o.padding = length("padding", o.padding);
            // -1 when absent.
            o.format.decimals = whole("decimals", -1, reports::engine::limits::MaxDecimals);
            o.format.group = flag("group", false);
            // Keeps an absent zero apart from zero="".
            o.format.zeroSet = has("zero");
            o.format.zero = text("zero");
            o.format.dateFormat = text("dateformat");
            o.color = color("color", Qt::black);
            o.fill = color("fill", QColor());
            o.frame = frame();
            o.frame.width = number("frameWidth", o.frame.width, reports::engine::limits::MaxLineWidth);
            o.frame.color = color("frameColor", Qt::black);
            // The element's text is the object's text, trimmed; a child element inside is a stream
            // error caught just below. readElementText ends on the end element, so the text object
            // returns without another nextElement.
            const QString content =
                m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
            if (m_xml.hasError()) damaged(m_xml.errorString());
            // Parsed here first so the error carries the template's file and line, which setText's
            // ReportError would not.
            try {
                parseText(content);
            } catch (const ParseError& e) {
                fail(QStringLiteral("объект «%1»: ошибка в выражении «%2»: %3")
                         .arg(o.name, excerpt(content), e.text));
            }
            o.setText(content);
            return o;
        }
        // For lines and rectangles the width and colour attributes fill the frame.
        if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect) {
            o.frame.width = number("width", o.frame.width, reports::engine::limits::MaxLineWidth);
            o.frame.color = color("color", Qt::black);
            if (o.kind == ObjectKind::Rect) {
                // A rectangle is always framed on all four sides.
                o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
                o.fill = color("fill", QColor());
            }
        }
        // A source expression and a file may both be given; each is kept in its own field.
        if (o.kind == ObjectKind::Picture) {
            if (has("source")) o.source = bracketed("source");
            if (has("file")) o.image = picture(text("file"));
            const QString aspect = text("aspect", QStringLiteral("keep"));
            if (aspect != QLatin1String("keep") && aspect != QLatin1String("stretch"))
                fail(QStringLiteral("aspect — keep или stretch, а не «%1»").arg(aspect));
            o.keepAspect = aspect == QLatin1String("keep");
        }
        // Lines, rectangles and pictures have no children: nextElement returns false at their end,
        // and any child fails.
        if (nextElement())
            fail(QStringLiteral("в объекте «%1» не может быть элемента «%2»").arg(o.name, m_xml.name()));
        return o;
    }

    QImage picture(const QString& file) const {
        // A relative name is taken from the template's folder; an absolute path is kept.
        const QString path = QDir(m_baseDir).absoluteFilePath(file);
        // Only a plain file: a device or a pipe named here could block the reading for ever.
        if (!QFileInfo(path).isFile())
            fail(QStringLiteral("не удалось прочитать рисунок «%1»: это не файл или его нет").arg(path));
        QImageReader reader(path);
        QImage image = reader.read();
        if (image.isNull())
            fail(QStringLiteral("не удалось прочитать рисунок «%1»: %2").arg(path, reader.errorString()));
        return image;
    }

    // Values are matched in lower case after trimming; absent attributes mean left and top.
    Qt::Alignment alignment() const {
        Qt::Alignment a;
        const QString h = text("align", QStringLiteral("left")).trimmed();
        if (h == QLatin1String("left"))
            a |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            a |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            a |= Qt::AlignRight;
        else
            fail(QStringLiteral("align — left, center или right, а не «%1»").arg(h));
        const QString v = text("valign", QStringLiteral("top")).trimmed();
        if (v == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (v == QLatin1String("center"))
            a |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(QStringLiteral("valign — top, center или bottom, а не «%1»").arg(v));
        return a;
    }

    // Space-separated words add sides: "left bottom" sets two, "none" or an empty value sets none,
    // and "left none" still sets left.
    Frame frame() const {
        Frame f;
        for (const QString& side : text("frame").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                f.left = f.top = f.right = f.bottom = true;
            else if (side == QLatin1String("left"))
                f.left = true;
            else if (side == QLatin1String("top"))
                f.top = true;
            else if (side == QLatin1String("right"))
                f.right = true;
            else if (side == QLatin1String("bottom"))
                f.bottom = true;
            else if (side != QLatin1String("none"))
                fail(QStringLiteral("frame — all, none или стороны left top right bottom, а не «%1»")
                         .arg(side));
        }
        return f;
    }

    // Reads the whole document from the string given to the constructor.
    QXmlStreamReader m_xml;
    QString m_file;
    QString m_baseDir;
    // Running counts that name unnamed bands and objects across the whole template.
    int m_bandCount = 0;
    int m_objectCount = 0;
};

} // namespace

// The file name is used only in messages and the result; baseDir is where picture files are looked
// up.
ReportTemplate readTemplateText(const QString& xml, const QString& file, const QString& baseDir) {
    return Reader(xml, file, baseDir).read();
}

// A missing file and an unreadable one give different messages; the content is read as UTF-8 and
// pictures are looked up beside the template.
ReportTemplate readTemplateFile(const QString& path) {
    QFile f(path);
    if (!f.exists()) throw ReportError(QStringLiteral("Файл шаблона отчета не найден: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Не удалось прочитать файл шаблона отчета %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    return readTemplateText(QString::fromUtf8(bytes), path, QFileInfo(path).absolutePath());
}

} // namespace reports::engine
