#pragma once

#include "shell/widgets/NoticeStrip.h"
#include "transcription/SystemAudioPermission.h"

#include <functional>

// The notice shown when the computer's sound cannot be recorded: what is
// wrong, a button that opens the desktop's sound settings and a cancel
// button. It comes at the end of work that runs on its own (the permission
// requests, a recording's start), while the user may be typing, so it is a
// NoticeStrip in the window that takes no key and blocks nothing.
namespace SystemAudioPermissionAlert {

// Opens the sound settings; false when nothing could be started.
using SettingsOpener = std::function<bool()>;

// The notice, put where place says. An output that does not open: its first
// button runs `openSettings` (SystemAudioPermission::openSoundSettings when
// none is given), and when that starts nothing, puts the notice of
// showSettingsMissing in its place. No sound server: it says so, with OK.
NoticeStrip *show(const NoticeStrip::Place &place, SettingsOpener openSettings = {},
                  SystemAudioPermission::Problem problem = SystemAudioPermission::Problem::DoesNotOpen);
// The notice that no sound settings program could be started, naming what the
// user can install or open instead.
NoticeStrip *showSettingsMissing(const NoticeStrip::Place &place);
// Makes the permission sequence show this notice where place says; one at a
// time (a new one takes the place of the one still shown).
void install(NoticeStrip::Place place, SettingsOpener openSettings = {});

} // namespace SystemAudioPermissionAlert
