#pragma once

#include "shell/AttachmentImportProgress.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The card over the whole main window while attachments are imported: the
// stage with its symbol, the file being worked on, how far the batch has
// come, and a button that asks to cancel every import. It dims and blocks
// everything behind it. Its texts are English, or Spanish for a Spanish
// locale. It only shows the progress it is given and reports the cancel
// button; it keeps no state of its own.
class AttachmentImportOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardWidth = 420;

    AttachmentImportOverlay(const AttachmentImportProgress &progress, std::function<void()> onCancel,
                            QWidget *parent = nullptr);

    AttachmentImportProgress progress() const { return m_progress; }
    void setProgress(const AttachmentImportProgress &progress);

    // completed / total clamped to 0 … 1; 0 without files.
    static double fractionDone(const AttachmentImportProgress &progress);
    // The fraction in whole percent, halves away from zero.
    static int percentage(const AttachmentImportProgress &progress);
    static QString stageLabel(AttachmentImportStage stage);
    static QString stageSymbol(AttachmentImportStage stage);
    static QString completedText(const AttachmentImportProgress &progress);
    static QString runningText(const AttachmentImportProgress &progress);

    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCard();

    AttachmentImportProgress m_progress;
    std::function<void()> m_onCancel;
    QWidget *m_card = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_stage = nullptr;
    QLabel *m_percentage = nullptr;
    QLabel *m_fileName = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_completed = nullptr;
    QLabel *m_running = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
