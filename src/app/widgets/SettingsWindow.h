#pragma once

#include <QWidget>

class BackupJobs;
class ModelContext;
class QTabWidget;

// The settings window: five tabs in a window of fixed size, 550 by 450.
// It opens on "general"; "OpenSettingsIntegrations" turns it to
// "integrations", "OpenSettingsTranscription" and "SwitchToTranscriptionTab"
// to "transcription", for as long as the window exists. The backups it starts
// run in the application's BackupJobs and outlive it.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 450;
    // The tags of the tabs, in order.
    static const QStringList kTabs; // "general", "transcription", "ai", "integrations", "advanced"

    SettingsWindow(ModelContext *context, BackupJobs *backupJobs, QWidget *parent = nullptr);

    QString selectedTab() const;
    void setSelectedTab(const QString &tag);
    QTabWidget *tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs;
};
