// Fuzz target: the update server's answer. The bytes are read as the answer the server sends (a zlib
// stream of INI text), as the stored form of it (padded), and, compressed first, as an answer whose INI
// text they are, so that the text's reading is reached without guessing a valid stream. What is read
// goes through the version rules the check applies to it.
#include "update/paddedanswer.h"
#include "update/updreply.h"
#include "update/versionnumber.h"

#include <cstdint>

namespace {

void readAnswer(const QByteArray& stream) {
    update::UpdReply reply;
    if (!update::ParseUpdReply(stream, &reply)) return;
    update::VersionToNumber(reply.ProgActVer);
    update::VersionToNumber(reply.FileVer);
    update::NormalizedVersionText(reply.ProgActVer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAnswer(bytes);
    readAnswer(update::UnpadAnswer(bytes));
    readAnswer(update::DeflateZlib(bytes));
    // The stored form comes back as it was stored.
    if (update::UnpadAnswer(update::PadAnswer(bytes)) != bytes) __builtin_trap();
    return 0;
}
