#pragma once

class QWidget;

// The alert shown when the computer's sound cannot be recorded. There is no
// per-application permission to open on this desktop: the alert says to start
// the sound server and has only its closing button. It does not block.
namespace SystemAudioPermissionAlert {

void show(QWidget *parent);
// Makes the permission sequence show this alert over `parent`.
void install(QWidget *parent);

} // namespace SystemAudioPermissionAlert
