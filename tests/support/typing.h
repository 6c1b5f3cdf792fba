#pragma once

#include <QString>

class QObject;

// Types any text (Cyrillic too) key by key into a widget, as a keyboard would: a press and a release
// for each character.
void typeText(QObject* target, const QString& text);
