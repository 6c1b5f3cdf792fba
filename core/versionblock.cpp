/*
 * Reads a version block out of a 64-bit little-endian ELF program file without running it.
 * elfSection walks the ELF header and the section header table to find a named section's bytes,
 * and ReadVersionBlock parses those bytes as key=value lines. Every file read goes through readAt,
 * so a file too short for a header or table gives an empty map. The overloads that take a path
 * only open the file and pass it on.
 */
#include "versionblock.h"

#include <QFile>
#include <QtEndian>

namespace core {

namespace {

// A section larger than this is not a version block.
constexpr quint64 MaxBlockSize = 64 * 1024;

quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint64 u64(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint64>(b.constData() + at);
}

// `size` bytes at `offset` of the file, or an empty array when the file is shorter.
QByteArray readAt(QIODevice& f, quint64 offset, quint64 size) {
    // The check subtracts instead of adding, so offset + size never wraps around; an offset of 100
    // with a size near 2^64 fails here.
    if (offset > quint64(f.size()) || size > quint64(f.size()) - offset) return {};
    if (!f.seek(qint64(offset))) return {};
    QByteArray bytes = f.read(qint64(size));
    // A device that returns fewer bytes than were asked for also counts as a failure.
    return quint64(bytes.size()) == size ? bytes : QByteArray();
}

// The content of the named section of a little-endian 64-bit ELF file.
QByteArray elfSection(QIODevice& f, const QByteArray& name) {
    const QByteArray header = readAt(f, 0, 64);
    if (header.size() < 64 || !header.startsWith("\x7f"
                                                 "ELF"))
        return {};
    if (header[4] != 2 || header[5] != 1) return {}; // ELFCLASS64, ELFDATA2LSB
    // In the ELF64 header, offsets 0x28, 0x3A, 0x3C and 0x3E are e_shoff, e_shentsize, e_shnum and
    // e_shstrndx.
    const quint64 shoff = u64(header, 0x28);
    const quint16 shentsize = u16(header, 0x3A);
    const quint16 shnum = u16(header, 0x3C);
    const quint16 shstrndx = u16(header, 0x3E);
    // An entry shorter than 64 bytes could not hold the fields read below at +24 and +32. An
    // out-of-range string-table index leaves no section name resolvable.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum) return {};
    const QByteArray sections = readAt(f, shoff, quint64(shentsize) * shnum);
    if (sections.isEmpty()) return {};
    auto entry = [&](int i) { return qsizetype(i) * shentsize; };
    // In a section header, +24 and +32 are sh_offset and sh_size; here they locate the string
    // table that holds the section names.
    const QByteArray names =
        readAt(f, u64(sections, entry(shstrndx) + 24), u64(sections, entry(shstrndx) + 32));
    for (int i = 0; i < shnum; ++i) {
        const quint32 nameAt = u32(sections, entry(i));
        if (nameAt >= quint32(names.size())) continue;
        if (QByteArray(names.constData() + nameAt) != name) continue;
        const quint64 size = u64(sections, entry(i) + 32);
        // The first section with the matching name decides; if it is larger than the limit, the
        // search ends empty.
        if (size > MaxBlockSize) return {};
        return readAt(f, u64(sections, entry(i) + 24), size);
    }
    return {};
}

} // namespace

QMap<QString, QString> ReadVersionBlock(const QString& programFile) {
    QFile f(programFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ReadVersionBlock(f);
}

QMap<QString, QString> ReadVersionBlock(QIODevice& f) {
    QMap<QString, QString> block;
    QByteArray text = elfSection(f, VersionBlockSection);
    // Only the text before the first NUL byte is parsed.
    const qsizetype end = text.indexOf('\0');
    if (end >= 0) text.truncate(end);
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Skips lines without "=" and lines that start with "=", which would have no key.
        if (eq <= 0) continue;
        block.insert(QString::fromUtf8(line.left(eq)).trimmed(),
                     QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return block;
}

QString FileVersionOf(const QString& programFile) {
    QFile f(programFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return FileVersionOf(f);
}

QString FileVersionOf(QIODevice& f) {
    const QMap<QString, QString> block = ReadVersionBlock(f);
    for (auto it = block.cbegin(); it != block.cend(); ++it)
        if (it.key().compare(QLatin1String("FileVersion"), Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

} // namespace core
