/*
 * Keeps a masked line edit down to at most six number characters by filtering its text after each
 * change. Length is counted in graphemes both when cutting and when testing for completeness, so
 * the two agree.
 */
#include "PINField.h"

#include "platform/locale/Graphemes.h"
#include "platform/style/Fonts.h"

#include <QStringView>

PINField::PINField(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setEchoMode(QLineEdit::Password);
    setAlignment(Qt::AlignCenter);
    setFont(Fonts::monospaced(18, Fonts::Weight::Semibold));
    connect(this, &QLineEdit::textChanged, this, &PINField::keepNumbers);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });
}

void PINField::setOnSubmit(std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
}

bool PINField::isComplete() const
{
    return characterCount(text()) == pinLength;
}

QString PINField::filtered(const QString &text)
{
    QString numbers;
    // Walks whole code points, since digits outside the basic plane take two QChars. "12a34567"
    // gives "1234567", then "123456" after the cut.
    for (const char32_t codePoint : QStringView(text).toUcs4()) {
        if (QChar::isNumber(codePoint))
            numbers.append(QString::fromUcs4(&codePoint, 1));
    }
    return Graphemes::left(numbers, pinLength);
}

qsizetype PINField::characterCount(const QString &text)
{
    return Graphemes::count(text);
}

void PINField::keepNumbers(const QString &text)
{
    const QString kept = filtered(text);
    // setText() emits textChanged and enters here again; the filtered text then equals itself,
    // which ends the recursion.
    if (kept != text)
        setText(kept);
}
