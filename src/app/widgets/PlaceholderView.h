#pragma once

#include <QWidget>

// Stands where a feature's view will be, and says plainly that the feature
// is not there yet.
class PlaceholderView : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderView(const QString &featureName, QWidget *parent = nullptr);

    QString featureName() const { return m_featureName; }
    QString message() const;

private:
    QString m_featureName;
};
