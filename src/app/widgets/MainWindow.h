#pragma once

#include "Alert.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class AssistantPanelAssembly;

class MainView;
class MainWindowController;
class MenuCommands;
class NoticeStrip;
struct StoreError;

// The main window ("main"): the menus and the main view. Closing it only
// hides it; the application keeps running until Quit. Each time it comes on
// screen its controller makes sure of the default records, restores the
// selection and observes the notifications that create and import notes;
// when it is hidden it stops observing them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static const QString kIdentifier; // "main"
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 800;

    // Asks the user for a folder to import; empty when cancelled.
    using DirectoryChooser = std::function<QString()>;

    explicit MainWindow(MainWindowController *controller, QWidget *parent = nullptr);

    MainWindowController *controller() const { return m_controller; }
    MainView *mainView() const { return m_mainView; }
    MenuCommands *menuCommands() const { return m_menuCommands; }
    QDialog *granolaImportSheet() const { return m_granolaSheet; }
    AssistantPanelAssembly *assistant() const { return m_assistant; }
    // The folder import's outcome while it shows.
    NoticeStrip *importNotice() const;

    // Who shows the folder import's outcome; none (the default) places it as a notice in the window.
    void setAlertPresenter(AlertPresenter presenter) { m_presentAlert = std::move(presenter); }
    void setDirectoryChooser(DirectoryChooser chooser) { m_chooseDirectory = std::move(chooser); }
    // Asks for the Granola CSV export to read (tests script it); empty when cancelled.
    void setGranolaCsvPicker(std::function<QString(QWidget *)> picker) { m_pickGranolaCsv = std::move(picker); }

    // While quitting the window really closes.
    void setQuitting(bool quitting) { m_quitting = quitting; }

    // Puts the window and its columns where they were left, or centres it
    // at its default size when nothing was kept; the placement is kept
    // again when the window closes and when the application quits.
    void restorePlacement();
    void savePlacement();

Q_SIGNALS:
    // The window came on screen (not a restore from minimised).
    void appeared();
    // The window has been painted for the first time.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseFolderToImport();
    QString askForDirectory();
    void importSucceeded(int noteCount, int skippedFiles);
    void importFailed(const StoreError &error);
    void presentAlert(const Alert &alert);
    void openGranolaImport();
    void installAssistant();

    MainWindowController *m_controller;
    MainView *m_mainView;
    MenuCommands *m_menuCommands;
    QPointer<QDialog> m_granolaSheet;
    AssistantPanelAssembly *m_assistant = nullptr;
    AlertPresenter m_presentAlert;
    QPointer<NoticeStrip> m_importNotice;
    DirectoryChooser m_chooseDirectory;
    std::function<QString(QWidget *)> m_pickGranolaCsv;
    bool m_quitting = false;
    bool m_painted = false;
};
