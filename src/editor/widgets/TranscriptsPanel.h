#pragma once

#include "editor/TranscriptList.h"

#include <QFrame>
#include <QWidget>
#include <functional>

class EditorScreenModel;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The transcripts saved in a note, under its text: a header naming how many
// there are, which opens a list of cards with a handle to change its height
// (kept in the preferences for every note), and on each card a delete button
// that removes that transcript after a confirmation. Shown only while the
// note has transcripts.
class TranscriptsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DefaultHeight = 350;
    static constexpr qreal MinimumListHeight = 80;
    static constexpr qreal MaximumListHeight = 1200;

    // Asks whether to delete; replaced in tests.
    using Confirm = std::function<bool(QWidget *parent)>;

    explicit TranscriptsPanel(EditorScreenModel *model, QWidget *parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    // "transcriptionSectionHeight", 350 when not stored.
    qreal listHeight() const;
    // Sets the list height within 80 and 1200 and stores it.
    void setListHeight(qreal height);
    // A drag of the handle by dy (upwards negative) from the height when it began.
    void dragHandle(qreal startHeight, qreal dy);

    QToolButton *header() const { return m_header; }
    QScrollArea *list() const { return m_scroll; }
    QWidget *handle() const { return m_handle; }
    const QList<TranscriptList::Item> &items() const { return m_items; }
    // Deletes the item at index after the confirmation.
    void requestDelete(int index);
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

private:
    void rebuild();
    QWidget *makeCard(const TranscriptList::Item &item, int index);

    EditorScreenModel *m_model;
    QToolButton *m_header;
    QWidget *m_handle;
    QScrollArea *m_scroll;
    QWidget *m_cards;
    QVBoxLayout *m_cardLayout;
    QList<TranscriptList::Item> m_items;
    Confirm m_confirm;
};
