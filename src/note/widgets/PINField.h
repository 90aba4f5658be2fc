#pragma once

#include <QLineEdit>
#include <functional>

// The masked entry of a six-digit PIN. It keeps only number characters (the
// digits of any script count, as typed), at most six, whether typed or
// pasted; Return runs the submit action when one is set.
class PINField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int pinLength = 6;

    explicit PINField(const QString &placeholder, QWidget *parent = nullptr);

    void setOnSubmit(std::function<void()> onSubmit);
    // True when the field holds exactly six characters.
    bool isComplete() const;

    // The number characters of text, cut to the first six.
    static QString filtered(const QString &text);
    // Length in user-perceived characters.
    static qsizetype characterCount(const QString &text);

private:
    void keepNumbers(const QString &text);

    std::function<void()> m_onSubmit;
};
