#pragma once

#include "app/PermissionPrompt.h"

class QMessageBox;
class QWidget;

// The launch's alert about what recording still lacks: application-modal,
// with "Grant" and "Later". It does not block: grant is called with the
// answer once the alert closes.
namespace PermissionAlert {

// The alert itself, open and not yet answered; screenshots and tests reach it.
QMessageBox *present(const PermissionPrompt::States &states, PermissionPrompt::Answer grant, QWidget *parent = nullptr);

} // namespace PermissionAlert
