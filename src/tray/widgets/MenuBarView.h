#pragma once

#include <QWidget>

class ListeningSwitch;
class MenuBarCompactButton;
class MenuBarController;
class QVBoxLayout;
class RecordingBanner;

// The content of the tray's quick panel, 520 wide: the recording banner while
// a recording runs; on the left today's events, open tasks and recent notes;
// on the right new note, record or stop, the listening switch, open,
// settings and quit. The lists are rebuilt once per event-loop turn in which
// they changed.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kMinimumHeight = 480;
    static constexpr int kColumnWidth = 260;

    explicit MenuBarView(MenuBarController *controller, QWidget *parent = nullptr);

    MenuBarController *controller() const { return m_controller; }
    RecordingBanner *banner() const { return m_banner; }
    MenuBarCompactButton *recordButton() const { return m_recordButton; }
    ListeningSwitch *listeningSwitch() const { return m_listening; }
    // The section container of the left column (tests look into it).
    QWidget *sectionsWidget() const { return m_sections; }

    // Builds the lists now (normally done on the next turn after a change).
    void rebuildSections();

private:
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    void scheduleRebuild();
    void addSection(const QString &symbol, const QString &title);
    void updateRecording();

    MenuBarController *m_controller;
    RecordingBanner *m_banner;
    QWidget *m_bannerDivider;
    QWidget *m_sections = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    MenuBarCompactButton *m_recordButton = nullptr;
    ListeningSwitch *m_listening = nullptr;
    bool m_rebuildScheduled = false;
};
