#pragma once

#include "import/GranolaImportRun.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class GranolaMessageRow;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The sheet that imports notes from Granola, by API key or from a CSV
// export: a window-modal dialog of 480 × 560 over the main window. It holds
// the user's choices (method, key, file) and shows the run it is given; the
// run belongs to the application and outlives the sheet, which lets it go
// (releaseWhenIdle) when it closes. The key lives only in the key field.
class GranolaImportSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 560;

    // Asks for the CSV file to read; an empty path when cancelled.
    using CsvPicker = std::function<QString(QWidget *parent)>;

    GranolaImportSheet(GranolaImportRun *run, QWidget *parent = nullptr);
    ~GranolaImportSheet() override;

    void setCsvPicker(CsvPicker picker) { m_pickCsv = std::move(picker); }

    GranolaImportMethod method() const { return m_method; }
    void setMethod(GranolaImportMethod method);
    GranolaImportRun *run() const { return m_run; }

    QLineEdit *apiKeyField() const { return m_apiKey; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *doneButton() const { return m_doneButton; }
    QPushButton *fileButton() const { return m_fileButton; }

    // The file button's action: asks for a file and reads it.
    void chooseCsvFile();

private:
    QWidget *makeHeader();
    QWidget *makeMethodSelector();
    QWidget *makeApiKeyPage();
    QWidget *makeCsvPage();
    QWidget *makeProgress();
    QWidget *makeButtons();
    QLabel *makeSectionTitle(const QString &text);
    QLabel *makeDescription(const QString &text, qreal size);
    QWidget *makeWhatImportsList();
    void startImport();
    void cancelOrClose();
    void refresh();
    void refreshFileButton();
    QString pickCsvWithDialog();

    QPointer<GranolaImportRun> m_run;
    GranolaImportMethod m_method = GranolaImportMethod::ApiKey;
    CsvPicker m_pickCsv;

    QButtonGroup *m_methods = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_apiKey = nullptr;
    QPushButton *m_fileButton = nullptr;
    QLabel *m_fileSymbol = nullptr;
    QLabel *m_fileTitle = nullptr;
    QLabel *m_fileDetail = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_phase = nullptr;
    QLabel *m_counter = nullptr;
    QProgressBar *m_bar = nullptr;
    GranolaMessageRow *m_error = nullptr;
    GranolaMessageRow *m_success = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    QToolButton *m_closeButton = nullptr;
};
