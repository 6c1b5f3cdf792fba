/*
 * Reads the [Update] section into the check settings: an empty or blank URL keeps the default
 * server, any non-zero Check keeps the asking on.
 */
#include "updsettings.h"

#include "core/settingsstore.h"

namespace update {

UpdateCheckSettings ReadUpdateCheckSettings(const core::SettingsStore& store) {
    UpdateCheckSettings s;
    const QString section = QStringLiteral("Update");
    const QString url = store.readString(section, QStringLiteral("URL"), QString()).trimmed();
    if (!url.isEmpty()) s.serverUrl = url;
    s.networkCheck = store.readInteger(section, QStringLiteral("Check"), 1) != 0;
    return s;
}

} // namespace update
