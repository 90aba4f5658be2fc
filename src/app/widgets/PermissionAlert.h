#pragma once

#include "app/PermissionPrompt.h"
#include "shell/widgets/NoticeStrip.h"

// The launch's notice about what recording still lacks, naming it, with
// "Check Again" and "Later"; and, when checking again leaves something
// missing, a notice naming what still is. They come by themselves while the
// user may be typing, so they are NoticeStrips in the window that take no key
// and block nothing: grant is called with the answer once a button is pressed.
namespace PermissionAlert {

// The notice, put where place says, open and not yet answered; screenshots and tests reach it.
NoticeStrip *present(const PermissionPrompt::States &states, const QString &speechLanguage,
                     PermissionPrompt::Answer grant, const NoticeStrip::Place &place);

// What is still missing after "Check Again", put where place says.
NoticeStrip *tellStillMissing(const PermissionPrompt::States &states, const QString &speechLanguage,
                              const NoticeStrip::Place &place);

} // namespace PermissionAlert
