#pragma once

#include "CardHoverEffect.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QToolButton;
class QVBoxLayout;

// The panel every dashboard widget draws in: a rounded card with a small
// upper-case title and symbol, the widget's content below, a shadow that
// rises and a slight growth while the pointer is over the card, and in the
// bottom-right corner either a refresh button (when the card has a refresh
// action) or, while a refresh runs, a busy indicator.
class DashboardCard : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(double hoverProgress READ hoverProgress WRITE setHoverProgress)

public:
    DashboardCard(const QString &title, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // The card's content goes here; cards rebuild it as their data changes.
    QWidget *content() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // Deletes everything in the content.
    void clearContent();

    // An empty action shows no refresh button.
    void setRefreshAction(std::function<void()> action);
    bool isRefreshing() const { return m_refreshing; }
    void setRefreshing(bool refreshing);
    QToolButton *refreshButton() const { return m_refresh; }
    QProgressBar *progressIndicator() const { return m_progress; }

    // Shows the card's data anew; cards that show data override it.
    virtual void reload() {}

    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 with the pointer over the card; the shadow and the scale follow.
    double hoverProgress() const { return m_hoverProgress; }
    void setHoverProgress(double progress);
    // Drawn by the card itself, or by the widget that frames it once that
    // has taken it over (so that it can draw past the card's edges).
    CardHoverEffect *hoverEffect() const { return m_hoverEffect; }
    QPropertyAnimation *hoverAnimation() const { return m_hoverAnimation; }

protected:
    // Whether what the card would show differs from what it shows: cards
    // pass a text that stands for their data and rebuild only on a change.
    bool showsOtherThan(const QString &fingerprint);

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);
    void updateCorner();
    void applyColors();

    QLabel *m_icon;
    QString m_iconName;
    QLabel *m_title;
    QString m_titleText;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    QToolButton *m_refresh;
    QProgressBar *m_progress;
    std::function<void()> m_refreshAction;
    bool m_refreshing = false;
    bool m_hovered = false;
    double m_hoverProgress = 0;
    QPointer<CardHoverEffect> m_hoverEffect;
    QPropertyAnimation *m_hoverAnimation;
    QString m_fingerprint;
    bool m_hasFingerprint = false;
};
