#pragma once

#include "DashboardCard.h"

class DashboardSummary;
class QLabel;
class SummaryTextView;

// Two or three sentences by the AI about the recent notes and urgent tasks,
// made at most once a day and context by the DashboardSummary, which this
// card only shows; its refresh button asks for a new one.
class AISummaryWidget : public DashboardCard
{
    Q_OBJECT

public:
    explicit AISummaryWidget(DashboardSummary *summary, QWidget *parent = nullptr);

    void reload() override;
    // The shown text without formatting; empty while loading.
    QString shownText() const;
    QString footerText() const;

private:
    DashboardSummary *m_summary;
    SummaryTextView *m_text = nullptr;
    QLabel *m_footer = nullptr;
};
