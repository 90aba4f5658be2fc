#pragma once

#include "app/PermissionPrompt.h"
#include "shell/widgets/NoticeStrip.h"

// The launch's notice about what recording still lacks, with "Check Again"
// and "Later". It comes by itself while the user may be typing, so it is a
// NoticeStrip in the window that takes no key and blocks nothing: grant is
// called with the answer once a button is pressed.
namespace PermissionAlert {

// The notice, put where place says, open and not yet answered; screenshots and tests reach it.
NoticeStrip *present(const PermissionPrompt::States &states, PermissionPrompt::Answer grant,
                     const NoticeStrip::Place &place);

} // namespace PermissionAlert
