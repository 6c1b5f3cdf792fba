/*
 * Keeps INI-style sections and keys in lists that hold their insertion order, with hash maps from
 * case-folded names to list positions so a lookup needs no scan. Reads resolve through findEntry:
 * first the section index, then the key index. Writes go through writeString, which adds a missing
 * section or key at the end. loadIniText clears the store and feeds each parsed line through
 * writeString, so toIniText gives sections and keys back in the order they were first seen.
 */
#include "settingsstore.h"

#include <QRegularExpression>

namespace core {

namespace {

// Names compare without regard to case.
QString nameKey(const QString& name) {
    // Used only as the key of both indexes; the stored section and key names keep the spelling
    // they were first written with.
    return name.toCaseFolded();
}

} // namespace

qsizetype SettingsStore::sectionIndex(const QString& name) const {
    return m_sectionIndex.value(nameKey(name), -1);
}

const SettingsStore::Entry* SettingsStore::findEntry(const QString& section, const QString& key) const {
    const qsizetype i = sectionIndex(section);
    if (i < 0) return nullptr;
    const Section& s = m_sections[i];
    const qsizetype k = s.keyIndex.value(nameKey(key), -1);
    return k < 0 ? nullptr : &s.entries[k];
}

QString SettingsStore::readString(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

int SettingsStore::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const Entry* e = findEntry(section, key);
    if (!e) return defaultValue;
    bool ok = false;
    // Blanks around the number are allowed, so " 42 " reads 42. Text such as "42x", or a number
    // beyond int's range, fails toInt and gives the default.
    const int value = e->value.trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void SettingsStore::writeString(const QString& section, const QString& key, const QString& value) {
    qsizetype i = sectionIndex(section);
    if (i < 0) {
        // The new section goes to the end of the list, and its position is recorded in the index.
        m_sections.append(Section{section, {}, {}});
        i = m_sections.size() - 1;
        m_sectionIndex.insert(nameKey(section), i);
    }
    Section& s = m_sections[i];
    const QString k = nameKey(key);
    // An existing key keeps its first spelling and place; only its value changes. Writing "Foo"
    // after "foo" therefore still saves the key as foo.
    if (const qsizetype at = s.keyIndex.value(k, -1); at >= 0) {
        s.entries[at].value = value;
        return;
    }
    // The index entry is inserted before the append, so the position it records is the one the new
    // entry is about to take.
    s.keyIndex.insert(k, s.entries.size());
    s.entries.append(Entry{key, value});
}

void SettingsStore::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

bool SettingsStore::hasKey(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

void SettingsStore::clear() {
    m_sections.clear();
    m_sectionIndex.clear();
}

QString SettingsStore::toIniText() const {
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (i > 0) text += crlf;
        const Section& s = m_sections[i];
        text += QLatin1Char('[') + s.name + QLatin1Char(']') + crlf;
        for (const Entry& e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + crlf;
    }
    return text;
}

void SettingsStore::loadIniText(const QString& text) {
    clear();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString section;
    bool inSection = false;
    for (const QString& rawLine : text.split(lineBreak)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // "[ Main ]" gives the section Main; "[]" gives a section with an empty name.
            section = line.mid(1, line.size() - 2).trimmed();
            inSection = true;
            // A section without keys is still part of the content.
            if (sectionIndex(section) < 0) {
                m_sectionIndex.insert(nameKey(section), m_sections.size());
                m_sections.append(Section{section, {}, {}});
            }
            continue;
        }
        // Only the first "=" splits the line, so "a=b=c" stores key a with value b=c.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty()) continue;
        writeString(section, key, line.mid(eq + 1).trimmed());
    }
}

} // namespace core
