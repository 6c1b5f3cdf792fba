#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace core {

// In-memory key/value store organised in named sections like an INI file. Section and key names
// compare without regard to case; sections keep the order in which they were first created and keys
// the order in which they were first written. Values are text; integers are kept as decimal text.
class SettingsStore {
public:
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is not a decimal integer reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    bool hasKey(const QString& section, const QString& key) const;
    void clear();

    // "[Section]" followed by "key=value" lines, an empty line between sections, CR LF after every
    // line; an empty store gives the empty text.
    QString toIniText() const;
    // Replaces the whole content by the given INI text. Lines in square brackets start a section;
    // other lines are split at the first "=" into key and value, blanks around both trimmed. Empty
    // lines, lines without "=" or with an empty key, and lines before the first section are skipped.
    // A section or key that appears again is treated like a second write: keys join the first
    // section of that name, a repeated key takes the later value in its first place.
    void loadIniText(const QString& text);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> keyIndex; // case-folded key → position in entries
    };

    qsizetype sectionIndex(const QString& name) const; // -1 when there is none
    const Entry* findEntry(const QString& section, const QString& key) const;

    // In the order they were written; found by name through the index, so reading a long text is linear.
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // case-folded name → position in m_sections
};

} // namespace core
