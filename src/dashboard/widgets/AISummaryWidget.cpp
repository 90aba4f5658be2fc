#include "AISummaryWidget.h"

#include "DashboardStyle.h"
#include "SummaryTextView.h"
#include "dashboard/DashboardSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

AISummaryWidget::AISummaryWidget(DashboardSummary *summary, QWidget *parent)
    : DashboardCard(DashboardSummary::title(), QStringLiteral("sparkles"), parent), m_summary(summary)
{
    setRefreshAction([this] { m_summary->generate(); });
    connect(summary, &DashboardSummary::changed, this, &AISummaryWidget::reload);
    reload();
}

void AISummaryWidget::reload()
{
    clearContent();
    m_text = nullptr;
    m_footer = nullptr;
    setTitle(DashboardSummary::title());
    setRefreshing(m_summary->isLoading());
    contentLayout()->setSpacing(12);
    if (m_summary->text().isEmpty() && !m_summary->isLoading() && !m_summary->lastGeneratedAt())
        return; // not checked yet: the card waits
    if (m_summary->text().isEmpty() && m_summary->isLoading()) {
        auto *loading = new QWidget(content());
        loading->setObjectName(QStringLiteral("summaryLoading"));
        auto *layout = new QHBoxLayout(loading);
        layout->setContentsMargins(0, 20, 0, 20);
        layout->setSpacing(12);
        auto *progress = new QProgressBar(loading);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(32, 6);
        layout->addWidget(progress);
        layout->addWidget(DashboardStyle::label(DashboardSummary::loadingText(), Fonts::system(13),
                                                NamedColor::SecondaryLabel, loading));
        layout->addStretch();
        contentLayout()->addWidget(loading);
        return;
    }
    m_text = new SummaryTextView(content());
    m_text->setObjectName(QStringLiteral("summaryText"));
    m_text->setSummary(m_summary->text());
    contentLayout()->addWidget(m_text);
    if (m_summary->showsFooter()) {
        m_footer = DashboardStyle::label(m_summary->updatedText(), Fonts::textStyle(Fonts::TextStyle::Caption),
                                         NamedColor::TertiaryLabel, content());
        m_footer->setObjectName(QStringLiteral("summaryFooter"));
        contentLayout()->addWidget(m_footer);
    }
}

QString AISummaryWidget::shownText() const
{
    return m_text ? m_text->toPlainText() : QString();
}

QString AISummaryWidget::footerText() const
{
    return m_footer ? m_footer->text() : QString();
}
