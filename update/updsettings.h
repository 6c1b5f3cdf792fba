#pragma once

#include <QString>

namespace core {
class SettingsStore;
}

namespace update {

// The update server's address; the script "upd_chk.php" is asked below it.
inline constexpr const char* DefaultServerUrl = "https://gemvora.ru/update/";
// The program's web site: shown in the about window and the update page until an answer is loaded.
inline constexpr const char* SiteUrl = "https://gemvora.ru/";
// How long an exchange with the server may take.
inline constexpr int DefaultTimeoutMs = 10000;

// How the update check runs, from the stored settings: [Update] URL= names another server (a mirror of
// the workshop's own), [Update] Check=0 turns the asking off (the stored answer is still shown).
struct UpdateCheckSettings {
    QString serverUrl = QString::fromLatin1(DefaultServerUrl);
    bool networkCheck = true;
    int timeoutMs = DefaultTimeoutMs;
};

UpdateCheckSettings ReadUpdateCheckSettings(const core::SettingsStore& store);

} // namespace update
