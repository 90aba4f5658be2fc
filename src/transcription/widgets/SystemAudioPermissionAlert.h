#pragma once

class QWidget;

// The alert shown when the computer's sound cannot be recorded: its first
// button opens the sound settings.
namespace SystemAudioPermissionAlert {

void show(QWidget *parent);
// Makes the permission sequence show this alert over `parent`.
void install(QWidget *parent);

} // namespace SystemAudioPermissionAlert
