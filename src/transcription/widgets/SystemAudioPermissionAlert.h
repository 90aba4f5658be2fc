#pragma once

#include <functional>

class QMessageBox;
class QWidget;

// The alert shown when the computer's sound cannot be recorded: what is
// wrong, a button that opens the desktop's sound settings and a cancel
// button. It does not block.
namespace SystemAudioPermissionAlert {

// Opens the sound settings; false when nothing could be started.
using SettingsOpener = std::function<bool()>;

// The alert over `parent`; its first button runs `openSettings`
// (SystemAudioPermission::openSoundSettings when none is given).
QMessageBox *show(QWidget *parent, SettingsOpener openSettings = {});
// Makes the permission sequence show this alert over `parent`.
void install(QWidget *parent, SettingsOpener openSettings = {});

} // namespace SystemAudioPermissionAlert
