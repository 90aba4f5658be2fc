#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The editor's colours, fonts and symbols in one place: the named colours of
// the light and dark appearances, the system and monospaced fonts sized in
// pixels (equal to the design's points), and the symbol names mapped to icons
// of the Breeze theme.
class EditorStyle
{
public:
    enum class Color {
        Label,
        SecondaryLabel,
        TertiaryLabel,
        QuaternaryLabel,
        Separator,
        Link,
        ControlBackground,
        WindowBackground,
        SystemRed,
        SystemOrange,
        SystemYellow,
        SystemGreen,
        SystemBlue,
        SystemPink,
    };

    static EditorStyle &shared();

    // Dark when QUILLET_APPEARANCE=dark, light when it says light, else from
    // the application palette's window lightness.
    bool isDark() const { return m_dark; }
    void setDark(bool dark) { m_dark = dark; }
    void followEnvironment();

    QColor color(Color color) const;
    // White in a dark appearance, black otherwise.
    QColor defaultTextColor() const;

    // The system font at a pixel size and weight; only the family, the size
    // and the weight are set, so formats built from it stay small.
    QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal) const;
    QFont monospacedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal) const;
    QFont italic(QFont font) const;
    // System font 28 bold, 22 semibold, 18 semibold for levels 1, 2, 3 (and any other).
    QFont headingFont(int level) const;

    // Paragraph styles: the body's and numbered items' (line spacing 4,
    // paragraph spacing 8), the checklist's (line spacing 6, paragraph spacing
    // 4, spacing before 4), the bullets' (head indent 20, no spacing).
    static QTextBlockFormat bodyBlockFormat();
    static QTextBlockFormat checklistBlockFormat();
    static QTextBlockFormat bulletBlockFormat();
    // A paragraph style from its three spacings.
    static QTextBlockFormat blockFormat(qreal lineSpacing, qreal paragraphSpacing, qreal spacingBefore = 0);

    // Sets exactly the font of a character format: family, pixel size,
    // weight, italic and fixed pitch; colours, underline and strikethrough stay.
    static void setFont(QTextCharFormat &format, const QFont &font);

    // The icon for a symbol name ("calendar", "doc", ...); a null icon when the
    // theme has none.
    QIcon symbol(const QString &name) const;
    // The theme icon of a file's type, falling back to the generic document icon.
    QIcon fileIcon(const QString &filePath) const;

private:
    EditorStyle();

    bool m_dark = false;
    QString m_systemFamily;
    QString m_monospacedFamily;
};
