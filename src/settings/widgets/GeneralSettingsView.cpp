/*
 * Builds the General tab and keeps its controls in step with three places: the settings record of
 * the ModelContext, the Preferences and the system's login item. The constructor gives the
 * controls starting values and connects their handlers afterwards; each showing then loads the
 * stored values. From there on a change to a control goes straight to its place, and for the
 * record a save follows at once. The record is looked up again through CurrentSettings for each
 * change, so no pointer to it is kept between calls.
 */
#include "GeneralSettingsView.h"

#include "SettingsPage.h"
#include "SettingsSlider.h"
#include "model/AppSettings.h"
#include "platform/AppPaths.h"
#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/CurrentSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A preference, not part of the settings record; while the key is absent, loadSettings() takes it
// as true.
const QString kNewsKey = QStringLiteral("newsNotificationsEnabled");
// The values stored in the record as the default view. A position in this list is also the id of
// the radio button, so the order must match viewKeys in the constructor: id 1 stores "split" and
// is labelled by "settings.view.editorChat".
const QStringList kViews = {QStringLiteral("editor"), QStringLiteral("split"), QStringLiteral("chat")};

// A slider with its label above and its end values beside it.
QWidget *sliderRow(const QString &label, QSlider *s)
{
    // The end values are read from the slider itself, so they need no change here when its range
    // is changed.
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label));
    auto *line = new QHBoxLayout;
    line->addWidget(SettingsPage::caption(QString::number(s->minimum())));
    line->addWidget(s, 1);
    line->addWidget(SettingsPage::caption(QString::number(s->maximum())));
    layout->addLayout(line);
    return row;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(ModelContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_launchAtLogin(new QCheckBox(qtTrId("settings.launchAtLogin"))),
      m_news(new QCheckBox(qtTrId("settings.newsNotifications"))),
      m_sidebarWidth(new SettingsSlider(200, 400, 10, 1, QStringLiteral("sidebarWidth"))),
      m_fontSize(new SettingsSlider(10, 24, 1, 1, QStringLiteral("editorFontSize"))),
      m_taskProgress(new QCheckBox(qtTrId("settings.showTaskProgress"))), m_defaultView(new QButtonGroup(this)),
      m_dataPath(SettingsPage::caption(QDir::toNativeSeparators(AppPaths::documentsFolder())))
{
    // The constructor only sets these three and calls none of them. The login state is first asked
    // in loadSettings(), so replacements made before the tab is shown cover every call.
    setLoginItem = [](bool enabled) { return LoginItem::setEnabled(enabled); };
    loginItemEnabled = [] { return LoginItem::isEnabled(); };
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLogin"));
    m_news->setObjectName(QStringLiteral("newsNotifications"));
    m_taskProgress->setObjectName(QStringLiteral("showTaskProgress"));
    m_dataPath->setObjectName(QStringLiteral("dataPath"));
    // The path stays on one line, and its text can be selected with the mouse to copy it.
    m_dataPath->setWordWrap(false);
    m_dataPath->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QList<QWidget *> viewRows{new QLabel(qtTrId("settings.onOpenNote"))};
    const char *viewKeys[] = {"settings.view.editor", "settings.view.editorChat", "settings.view.chat"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(qtTrId(viewKeys[i]));
        radio->setObjectName(kViews[i]);
        // The id given here is the index into kViews that loading and saving both rely on.
        m_defaultView->addButton(radio, i);
        viewRows.append(radio);
    }
    auto *reveal = new QPushButton(qtTrId("settings.reveal"));
    reveal->setObjectName(QStringLiteral("reveal"));
    // The folder on a line of its own below, where a long path has the group's whole width.
    auto *dataRow = new QWidget;
    auto *dataLayout = new QVBoxLayout(dataRow);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    auto *dataLine = new QHBoxLayout;
    dataLine->addWidget(new QLabel(qtTrId("settings.dataLocation")));
    dataLine->addStretch();
    dataLine->addWidget(reveal);
    dataLayout->addLayout(dataLine);
    dataLayout->addWidget(m_dataPath);

    SettingsPage::setColumn(
        this,
        {SettingsPage::section(qtTrId("settings.startup"), {m_launchAtLogin}),
         SettingsPage::section(qtTrId("settings.notifications"),
                               {m_news, SettingsPage::caption(qtTrId("settings.newsNotifications.hint"))}),
         SettingsPage::section(qtTrId("settings.appearance"),
                               {sliderRow(qtTrId("settings.sidebarWidth"), m_sidebarWidth),
                                sliderRow(qtTrId("settings.fontSize"), m_fontSize), m_taskProgress}),
         SettingsPage::section(qtTrId("settings.defaultView"), viewRows),
         SettingsPage::section(qtTrId("settings.data"), {dataRow})});

    // The values held before the first loading; a loaded value that differs
    // from the held one runs its control's handler once, like a user's change.
    m_sidebarWidth->load(250);
    m_fontSize->load(18);
    m_taskProgress->setChecked(true);
    // Makes sure one view is chosen from the start; as no handler is connected yet, nothing is
    // saved.
    m_defaultView->button(0)->setChecked(true);
    m_news->setChecked(true);

    // Connected only after the starting values are set. Earlier, those would count as changes, and
    // a font size of 18, for example, would be saved over the user's own.
    connect(m_launchAtLogin, &QCheckBox::toggled, this, &GeneralSettingsView::setLaunchAtLogin);
    connect(m_news, &QCheckBox::toggled, this, [](bool on) { Preferences::shared().setValue(kNewsKey, on); });
    connect(m_sidebarWidth, &SettingsSlider::changed, this, [this](double value) {
        CurrentSettings::settings(m_context)->setSidebarWidth(value);
        m_context->save();
    });
    connect(m_fontSize, &SettingsSlider::changed, this, [this](double value) {
        CurrentSettings::settings(m_context)->setEditorFontSize(value);
        m_context->save();
    });
    connect(m_taskProgress, &QCheckBox::toggled, this, [this](bool on) {
        CurrentSettings::settings(m_context)->setShowTaskProgress(on);
        m_context->save();
    });
    // Moving the choice emits this signal twice. From editor to chat, id 0 arrives unchecked and
    // is ignored, then id 2 arrives checked and "chat" is saved.
    connect(m_defaultView, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        CurrentSettings::settings(m_context)->setDefaultNoteView(kViews.value(id));
        m_context->save();
    });
    connect(reveal, &QPushButton::clicked, this, &GeneralSettingsView::revealDataFolder);
}

// Loads at every showing, so values changed elsewhere while the tab was hidden appear.
void GeneralSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadSettings();
}

// Loading counts as a change: each control whose value it changes runs its
// handler once, so the loaded record values are written back and saved, and a
// login entry found enabled while the switch was off is registered again. The
// news switch has no handler: its preference is only read.
void GeneralSettingsView::loadSettings()
{
    AppSettings *settings = CurrentSettings::settings(m_context);
    // Lasts to the end of the method and so covers the setChecked() in the last line. Without it,
    // the handler connected in the constructor would write the value just read back, and a default
    // would become a stored preference.
    const QSignalBlocker newsBlocker(m_news);
    m_sidebarWidth->load(settings->sidebarWidth());
    m_fontSize->load(settings->editorFontSize());
    m_taskProgress->setChecked(settings->showTaskProgress());
    // "chat" gives index 2. A name not in the list gives -1, which becomes 0 and selects the
    // editor, so a button is chosen whatever the record holds.
    const qsizetype view = kViews.indexOf(settings->defaultNoteView());
    if (QAbstractButton *button = m_defaultView->button(int(view < 0 ? 0 : view)))
        button->setChecked(true);
    m_launchAtLogin->setChecked(loginItemEnabled());
    m_news->setChecked(Preferences::shared().boolValue(kNewsKey, true));
}

// The box has already moved when this runs, so success needs nothing more. If ticking it fails,
// the box is unticked again; the blocker stops that from emitting toggled, which would call this
// method a second time with the opposite value.
void GeneralSettingsView::setLaunchAtLogin(bool enabled)
{
    if (setLoginItem(enabled))
        return;
    // Back to where it was, without asking the login item again.
    const QSignalBlocker blocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(!enabled);
}

// Does nothing when there is no documents folder. The folder is ensured before it is opened, so
// that the file manager is not sent to a place that was never created. The path is turned into a
// file URL by fromLocalFile(), which also copes with characters such as # that have a meaning in
// URLs.
void GeneralSettingsView::revealDataFolder()
{
    const QString folder = AppPaths::documentsFolder();
    if (folder.isEmpty())
        return;
    AppPaths::ensurePrivateFolder(folder);
    openUrl(QUrl::fromLocalFile(folder));
}
