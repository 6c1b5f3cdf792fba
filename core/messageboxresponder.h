#pragma once

namespace core {

class Dialogs;

// Makes `dialogs` show real message boxes: the kind's icon, the caption, the text and the
// requested standard buttons (their Russian texts come from Qt's translation the program loads); and real
// file dialogs for its file requests.
void installMessageBoxResponder(Dialogs& dialogs);

} // namespace core
