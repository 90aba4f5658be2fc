#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class ModelContext;
class QButtonGroup;
class QCheckBox;
class QLabel;
class SettingsSlider;

// The General tab: launching at login, news notifications, the sidebar width,
// the editor's font size, task progress, the view a note opens in, and where
// the data lives. Values load each time the tab is shown and every change is
// written and saved at once.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsView(ModelContext *context, QWidget *parent = nullptr);

    // Seams: registering at login (false: failed), and opening a folder.
    std::function<bool(bool enabled)> setLoginItem;
    std::function<bool()> loginItemEnabled;
    std::function<void(const QUrl &)> openUrl;

    void loadSettings();
    void revealDataFolder();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setLaunchAtLogin(bool enabled);

    ModelContext *m_context;
    QCheckBox *m_launchAtLogin;
    QCheckBox *m_news;
    SettingsSlider *m_sidebarWidth;
    SettingsSlider *m_fontSize;
    QCheckBox *m_taskProgress;
    QButtonGroup *m_defaultView;
    QLabel *m_dataPath;
};
