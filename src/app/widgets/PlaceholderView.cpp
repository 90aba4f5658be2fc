/*
 * Shows one centred, wrapping label with the feature's name set into a translated sentence; the
 * label is disabled only to draw it in muted colours.
 */
#include "PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderView::PlaceholderView(const QString &featureName, QWidget *parent)
    : QWidget(parent), m_featureName(featureName)
{
    auto *label = new QLabel(message(), this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

QString PlaceholderView::message() const
{
    return qtTrId("placeholder.notAvailable").arg(m_featureName);
}
