#pragma once

#include "LinkSheet.h"

#include <QKeySequence>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class NotesEditorView;
class QMenu;

// The bar above the note text: the style menu, then buttons for bold,
// italic, underline, strikethrough, the three list toggles, a link, images,
// file attachments (only while there is an attach handler) and find and
// replace. Each button calls its command on the text view and does nothing
// else; without a view the commands do nothing. The style menu and the
// style and list buttons are off while the caret or selection is only in
// lines shown as they stand (code, lines too long to style), which keep no
// style.
class EditorToolbar : public QWidget
{
    Q_OBJECT

public:
    using AttachHandler = std::function<void(std::optional<int>)>;

    static constexpr int ButtonSize = 26;

    explicit EditorToolbar(NotesEditorView *view, QWidget *parent = nullptr);

    // Shows the attach button while a handler is set.
    void setAttachHandler(AttachHandler handler);

    QToolButton *styleButton() const { return m_styleButton; }
    QMenu *styleMenu() const { return m_styleMenu; }
    // The icon buttons in order, the hidden attach button included.
    QList<QToolButton *> buttons() const { return m_buttons; }
    QToolButton *button(const QString &symbol) const;
    // The open link sheet, if any.
    LinkSheet *linkSheet() const { return m_linkSheet; }

    // Opens the link sheet, its text field filled from the selection.
    void openLinkSheet();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *makeStyleButton();
    QToolButton *addButton(const QString &symbol, const char *tooltipKey, const std::function<void()> &action,
                           QKeySequence::StandardKey keys = QKeySequence::UnknownKey);
    void addSeparator();
    void runOnView(const std::function<void(NotesEditorView *)> &command);
    void openFindPanel();
    // Turns the style menu and the style and list buttons on or off for the view's selection.
    void updateCommandStates();

    QPointer<NotesEditorView> m_view;
    QToolButton *m_styleButton = nullptr;
    QMenu *m_styleMenu = nullptr;
    QList<QToolButton *> m_buttons;
    QList<QToolButton *> m_characterStyleButtons; // bold, italic, underline, strikethrough
    QList<QToolButton *> m_lineStyleButtons;      // the style menu and the list toggles
    QToolButton *m_attachButton = nullptr;
    AttachHandler m_attach;
    QPointer<LinkSheet> m_linkSheet;
};
