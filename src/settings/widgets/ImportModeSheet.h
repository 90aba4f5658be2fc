#pragma once

#include "settings/DataMigrationService.h"

#include <QDialog>
#include <optional>

// Asks how a backup goes into the library: merged with what is there, or
// replacing it. exec() gives Accepted with mode() set, or Rejected (Cancel).
class ImportModeSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ImportModeSheet(QWidget *parent = nullptr);

    std::optional<ImportMode> mode() const { return m_mode; }
    // Chooses a mode as a click on its card does.
    void choose(ImportMode mode);

private:
    QWidget *card(ImportMode mode, const QString &symbol, const QColor &colour, const char *titleKey,
                  const char *descriptionKey);

    std::optional<ImportMode> m_mode;
};
