/*
 * Pads an answer to the even stored length and strips that padding again: five bytes gain one byte
 * 1, four bytes gain two bytes 2.
 */
#include "paddedanswer.h"

namespace update {

QByteArray PadAnswer(const QByteArray& answer) {
    if (answer.isEmpty()) return answer;
    const char pad = answer.size() % 2 ? 1 : 2;
    return answer + QByteArray(pad, pad);
}

QByteArray UnpadAnswer(const QByteArray& stored) {
    if (stored.isEmpty() || stored.size() % 2) return stored;
    const char last = stored.back();
    if (last != 1 && last != 2) return stored;
    return stored.left(stored.size() - last);
}

} // namespace update
