#pragma once

#include <QByteArray>

namespace update {

// The form in which the server's answer is stored: P bytes of value P appended, P being 1 for an answer
// of odd length and 2 for one of even length (the stored length is always even); an empty answer stays
// empty.
QByteArray PadAnswer(const QByteArray& answer);

// Back from the stored form: a value of even, non-zero length ending in 1 or 2 loses that many bytes;
// any other value is taken unchanged.
QByteArray UnpadAnswer(const QByteArray& stored);

} // namespace update
