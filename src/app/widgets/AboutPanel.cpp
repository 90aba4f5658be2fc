/*
 * Lays out the About dialog as four centred rows and manages the instance that showAboutPanel()
 * shows. The credits row takes its rich text from creditsHtml(), which needs no panel and can be
 * called alone. showAboutPanel() creates the dialog when there is none, and closing deletes it.
 */
#include "AboutPanel.h"

#include "platform/AppVersion.h"
#include "platform/ServiceSettings.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kAuthorCredit = QStringLiteral("Quillet");
constexpr int kIconSize = 64;
} // namespace

QString AboutPanel::creditsHtml(const QUrl &website)
{
    const QString link = NamedColors::color(NamedColor::Link).name();
    // The texts are escaped because the label reads them as HTML. The call of arg() with several
    // values fills the places in one pass; chained calls would take a "%20" in the encoded address
    // for a place marker.
    const QString credit = website.isEmpty()
        ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(link, kAuthorCredit.toHtmlEscaped())
        : QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
              .arg(website.toString(QUrl::FullyEncoded).toHtmlEscaped(), link, kAuthorCredit.toHtmlEscaped());
    return QStringLiteral("<p align=\"center\">%1%2%3</p>")
        .arg(qtTrId("about.credits.prefix").toHtmlEscaped(), credit, qtTrId("about.credits.suffix").toHtmlEscaped());
}

AboutPanel::AboutPanel(QWidget *parent) : QDialog(parent), m_credits(new QLabel(this))
{
    setObjectName(QStringLiteral("aboutPanel"));
    setWindowTitle(qtTrId("about.menu.title"));

    auto *icon = new QLabel(this);
    // The size is in logical pixels: at a device pixel ratio of 2 the icon is asked for at 128
    // pixels, so it stays sharp.
    icon->setPixmap(Symbols::icon(QStringLiteral("note.text")).pixmap(QSize(kIconSize, kIconSize), devicePixelRatio()));
    auto *name = new QLabel(QStringLiteral("Quillet"), this);
    name->setFont(Fonts::system(14, Fonts::Weight::Bold));
    auto *version = new QLabel(qtTrId("about.version").arg(AppVersion::text()), this);
    version->setObjectName(QStringLiteral("version"));
    version->setFont(Fonts::system(kCreditsFontSize));

    m_credits->setObjectName(QStringLiteral("credits"));
    m_credits->setTextFormat(Qt::RichText);
    m_credits->setText(creditsHtml(ServiceSettings::shared().url(ServiceSettings::Setting::WebsiteUrl)));
    // The label opens a clicked link itself, so no linkActivated handler is needed.
    m_credits->setOpenExternalLinks(true);
    m_credits->setFont(Fonts::system(kCreditsFontSize));
    m_credits->setAlignment(Qt::AlignCenter);
    QPalette secondary = m_credits->palette();
    // Colours the text around the credit; the credit has its own colour in the HTML.
    secondary.setColor(QPalette::WindowText, NamedColors::color(NamedColor::SecondaryLabel));
    m_credits->setPalette(secondary);
    version->setPalette(secondary);

    auto *layout = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(32, 24, 32, 24);
    for (QWidget *row : {static_cast<QWidget *>(icon), static_cast<QWidget *>(name), static_cast<QWidget *>(version),
                         static_cast<QWidget *>(m_credits)})
        layout->addWidget(row, 0, Qt::AlignHCenter);
}

void showAboutPanel()
{
    // Becomes null when the closed panel is deleted, so the next call builds a new one instead of
    // using a dangling pointer.
    static QPointer<AboutPanel> panel;
    if (!panel) {
        panel = new AboutPanel;
        panel->setAttribute(Qt::WA_DeleteOnClose);
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}
