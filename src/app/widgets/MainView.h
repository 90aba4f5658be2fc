#pragma once

#include "ColumnSplitter.h"
#include "attachments/widgets/AttachmentImportOverlay.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class ContentColumnView;
class DetailColumnView;
class InlineChatBar;
class MainWindowController;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class SearchTracker;

// The main window's content. Normally three columns side by side: the
// sidebar with the window's search field, the note list (or the all-tasks
// view), and the detail column. While a note is maximised, that note's
// screen alone. Over both, the progress card of running attachment imports;
// above both, the application's notices.
class MainView : public QWidget
{
    Q_OBJECT

public:
    // Column widths: minimum, ideal, maximum (none for the detail column).
    static constexpr int kSidebarMinimumWidth = 160;
    static constexpr int kSidebarMaximumWidth = 350;
    static constexpr int kContentMinimumWidth = 250;
    static constexpr int kContentIdealWidth = 300;
    static constexpr int kContentMaximumWidth = 500;
    static constexpr int kDetailMinimumWidth = 350;
    static constexpr int kDetailIdealWidth = 500;
    static constexpr int kOverlayFadeMs = 200;

    explicit MainView(MainWindowController *controller, QWidget *parent = nullptr);

    QSplitter *splitView() const { return m_split; }
    QWidget *sidebarColumn() const { return m_sidebarColumn; }
    ContentColumnView *contentColumn() const { return m_contentColumn; }
    DetailColumnView *detailColumn() const { return m_detailColumn; }
    DetailColumnView *maximizedNoteView() const { return m_maximizedNote; }
    // The one assistant panel; it follows the note between the detail column and the maximised note.
    void setAssistantPanel(InlineChatBar *panel);
    QLineEdit *searchField() const { return m_searchField; }
    SearchTracker *searchTracker() const { return m_searchTracker; }
    AttachmentImportOverlay *importOverlay() const { return m_importOverlay; }
    bool showsMaximizedLayout() const;
    // Puts a message of the application's own above the columns, in both
    // layouts; showing it moves no keyboard. The view owns it from then on.
    void addNotice(QWidget *notice);

    // Shows what the controller says: the layout, the columns' views.
    void refresh();

    // Work of the application's own (a restore) lets go of the open note and
    // may show it again when it ends. Held while the keyboard is in the
    // note's editor; given back, with the caret where it was (or at the end
    // of a shorter text), when the same note is shown again and the keyboard
    // is still where the letting go put it.
    void holdKeyboardForNote();
    void giveKeyboardBackToNote();
    // The keyboard goes to the note's editor, else to the list, unless a view
    // took it on purpose; never to a button the next typed key would press.
    // Also where a window that appears starts.
    void settleFocus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeSidebarColumn();
    void applyColors();
    void searchTextChanged(const QString &text);
    void updateImportOverlay();
    void fadeOutImportOverlay();
    void widenForTasks(bool tasks);
    bool detailHoldsFocus() const;

    MainWindowController *m_controller;
    QVBoxLayout *m_layout;
    QStackedWidget *m_layouts;
    ColumnSplitter *m_split;
    QWidget *m_sidebarColumn = nullptr;
    QLineEdit *m_searchField = nullptr;
    ContentColumnView *m_contentColumn;
    DetailColumnView *m_detailColumn;
    DetailColumnView *m_maximizedNote;
    InlineChatBar *m_assistantPanel = nullptr;
    SearchTracker *m_searchTracker;
    QPointer<AttachmentImportOverlay> m_importOverlay;
    int m_narrowContentWidth = 0; // the content column's width before the tasks view widened it
    struct HeldKeyboard
    {
        QUuid noteId;
        int caret = 0;
        QPointer<QWidget> settledOn; // where the keyboard went meanwhile
    };
    std::optional<HeldKeyboard> m_heldKeyboard;
};
