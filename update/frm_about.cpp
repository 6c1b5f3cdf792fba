/*
 * Builds the about window: a name block, the version, the site link and an update group whose
 * labels follow the TUpdateCheck's stateChanged signal. It also owns the timer of the periodic
 * update check. The timer's connection exists only while the window is not shown: FormShow drops
 * it and starts a check, and FormClose, run from done(), restores it. Link-looking labels are
 * underlined, and updateAnnounced() reads lbUpd's underline as the state "an update is announced".
 */
#include "frm_about.h"

#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "programversion.h"
#include "updschedule.h"
#include "versionnumber.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace update {

// The base handler runs first. onClick fires only for a left-button release inside the label and
// only when a handler is set, so pressing and dragging off the label cancels the click.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

namespace {

constexpr int kWidth = 320;
constexpr int kMargin = 10;

// Every label gets an object name, so it can be found by name.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

void setFontStyle(QLabel* l, bool bold, bool italic, bool underline) {
    QFont f = l->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    l->setFont(f);
}

// The look of a link: underlined, in the system's link colour, with a hand cursor.
void styleAsLink(QLabel* l) {
    // Keeps italic and drops bold. The underline set here is what updateAnnounced() tests on
    // lbUpd.
    setFontStyle(l, false, l->font().italic(), true);
    QPalette p = l->palette();
    // Only WindowText changes, taking the palette's Link colour.
    p.setColor(QPalette::WindowText, l->palette().color(QPalette::Link));
    l->setPalette(p);
    l->setCursor(Qt::PointingHandCursor);
}

// The look of plain text: default colour and cursor.
void styleAsText(QLabel* l, bool bold) {
    // Clears italic and underline and resets the palette and cursor to the defaults, undoing
    // styleAsLink.
    setFontStyle(l, bold, false, false);
    l->setPalette(QPalette());
    l->unsetCursor();
}

QFrame* bevel(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent, const core::Dialogs& dialogs, db::Dataset& dbInfo,
                     const update::UpdateCheckSettings& settings, const QString& programFile,
                     update::TUpdateCheck::Clock nowUtc)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_programFile(programFile) {
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    // Parented to the window, so the check is deleted with it.
    m_check = new update::TUpdateCheck(dbInfo, settings, programFile, std::move(nowUtc), this);
    connect(m_check, &update::TUpdateCheck::stateChanged, this, &TfrmAbout::ShowUpdState);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    // The name block: icon, name, slogan.
    auto* nameRow = new QHBoxLayout;
    Image1 = label(this, "Image1", QString());
    Image1->setFixedSize(32, 32);
    Image1->setPixmap(windowIcon().pixmap(32, 32));
    Label3 = label(this, "Label3", QStringLiteral("Gemvora"));
    QFont nameFont = Label3->font();
    nameFont.setBold(true);
    // Scales the name font to 1.6 times the default size, for example 10pt to 16pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    Label3->setFont(nameFont);
    lbSlogan = label(this, "lbSlogan", QStringLiteral("ПО для ювелирной мастерской."));
    setFontStyle(lbSlogan, false, true, false);
    auto* nameText = new QVBoxLayout;
    nameText->addWidget(Label3);
    nameText->addWidget(lbSlogan);
    nameRow->addWidget(Image1, 0, Qt::AlignTop);
    nameRow->addSpacing(8);
    nameRow->addLayout(nameText, 1);
    layout->addLayout(nameRow);
    layout->addWidget(bevel(this));

    // The version block.
    auto* versionRow = new QHBoxLayout;
    lbcVer = label(this, "lbcVer", QStringLiteral("Версия программы:"));
    // A placeholder; FormShow replaces it with the program file's version.
    lbVer = label(this, "lbVer", QString::fromLatin1(update::NoVersion));
    setFontStyle(lbVer, false, true, false);
    versionRow->addWidget(lbcVer);
    versionRow->addWidget(lbVer, 1);
    layout->addLayout(versionRow);
    layout->addWidget(bevel(this));

    // The site and the update group.
    auto* siteRow = new QHBoxLayout;
    lbcPrgUrl = label(this, "lbcPrgUrl", QStringLiteral("Сайт программы:"));
    lbURL = new TLinkLabel(QString::fromLatin1(update::SiteUrl), this);
    lbURL->setObjectName(QStringLiteral("lbURL"));
    styleAsLink(lbURL);
    // The click handlers capture `this`. The labels are children of the window, so no handler
    // outlives it.
    lbURL->onClick = [this] { lbURLClick(); };
    siteRow->addWidget(lbcPrgUrl);
    siteRow->addWidget(lbURL, 1);
    layout->addLayout(siteRow);

    gbUpd = new QGroupBox(QStringLiteral("Обновления"), this);
    gbUpd->setObjectName(QStringLiteral("gbUpd"));
    auto* updLayout = new QVBoxLayout(gbUpd);
    // This text and lbChkDt's are placeholders that ShowUpdState overwrites once a check reports a
    // state.
    lbUpd = new TLinkLabel(QStringLiteral("No updates avialable"), gbUpd);
    lbUpd->setObjectName(QStringLiteral("lbUpd"));
    lbUpd->setAlignment(Qt::AlignCenter);
    lbUpd->onClick = [this] { lbUpdClick(); };
    lbChkDt = label(gbUpd, "lbChkDt", QStringLiteral("checked 00.00.0000 00:00:00"));
    lbChkDt->setAlignment(Qt::AlignCenter);
    setFontStyle(lbChkDt, false, true, false);
    lbChkUpd = new TLinkLabel(QStringLiteral("Проверить"), gbUpd);
    lbChkUpd->setObjectName(QStringLiteral("lbChkUpd"));
    lbChkUpd->setAlignment(Qt::AlignCenter);
    styleAsLink(lbChkUpd);
    // Runs the check only while the label is enabled. ShowUpdState disables it while a check is
    // running.
    lbChkUpd->onClick = [this] {
        if (lbChkUpd->isEnabled()) lbChkUpdClick();
    };
    updLayout->addWidget(lbUpd);
    updLayout->addWidget(lbChkDt);
    updLayout->addWidget(lbChkUpd);
    layout->addWidget(gbUpd);

    // The bottom panel: a line of text and the OK button.
    layout->addWidget(bevel(this));
    auto* bottom = new QHBoxLayout;
    lbInfo = label(this, "lbInfo", QStringLiteral("Учёт заказов, материалов и денег мастерской."));
    setFontStyle(lbInfo, false, true, false);
    btDtlsOK = new QPushButton(QStringLiteral("OK"), this);
    btDtlsOK->setObjectName(QStringLiteral("btDtlsOK"));
    btDtlsOK->setDefault(true);
    // OK accepts, which goes through done() and so restores the timer connection.
    connect(btDtlsOK, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(lbInfo, 1);
    bottom->addWidget(btDtlsOK);
    layout->addLayout(bottom);

    // Created without a connection; FormCreate connects and starts it.
    tmrUpdChk = new QTimer(this);
    tmrUpdChk->setObjectName(QStringLiteral("tmrUpdChk"));

    setFixedWidth(kWidth);
    // With the fixed width of 320, the layout fixes the height as well, so the window cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called last because it uses the labels, the timer and m_check built above.
    FormCreate();
}

// The timer is stopped, given a random interval and restarted. In between, FormShow fills the
// version and starts a first check, and FormClose connects the timer. Since the window is not yet
// shown, periodic checks then run.
void TfrmAbout::FormCreate() {
    tmrUpdChk->stop();
    SetCheckInterval();
    FormShow();
    FormClose();
    tmrUpdChk->start();
}

void TfrmAbout::FormShow() {
    m_check->ProgramVersion = update::ProgramVersionText(m_programFile);
    lbVer->setText(m_check->ProgramVersion);
    // No periodic check while the window is open.
    disconnect(m_timerConnection);
    // Passes false, unlike the button and a due timer check, which pass true.
    m_check->StartUpdCheck(false);
}

void TfrmAbout::FormClose() {
    disconnect(m_timerConnection);
    // Disconnecting first keeps at most one connection, however often done() runs. Disconnecting
    // an empty connection does nothing.
    m_timerConnection = connect(tmrUpdChk, &QTimer::timeout, this, &TfrmAbout::tmrUpdChkTimer);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimised
    // window; only shows the program makes rerun FormShow.
    if (!event->spontaneous()) FormShow();
}

// done() is reached by accept, reject and closing the window, so every way of closing restores the
// periodic check.
void TfrmAbout::done(int result) {
    FormClose();
    QDialog::done(result);
}

int TfrmAbout::showCentredOn(QWidget* window) {
    adjustSize();
    // adjustSize comes first so rect() has the final size. The window is then moved so that its
    // centre lies on the other window's centre.
    if (window) move(window->geometry().center() - rect().center());
    return exec();
}

bool TfrmAbout::updateAnnounced() const {
    return lbUpd->font().underline();
}

void TfrmAbout::SetCheckInterval() {
    // Picks a random index in [0, IntervalChoices()) and turns it into milliseconds, so
    // IntervalChoices() must be positive. Each run of the timer draws a new interval.
    tmrUpdChk->setInterval(
        update::CheckIntervalMs(int(QRandomGenerator::global()->bounded(update::IntervalChoices()))));
}

void TfrmAbout::tmrUpdChkTimer() {
    tmrUpdChk->stop();
    SetCheckInterval();
    // Reloads the stored update info before IsCheckDue reads LastCheck, so the decision uses the
    // latest stored check time.
    m_check->LoadUpdInfo();
    if (update::IsCheckDue(m_check->nowUtc(), m_check->updInfo.LastCheck)) m_check->StartUpdCheck(true);
    tmrUpdChk->start();
}

void TfrmAbout::lbChkUpdClick() {
    m_check->StartUpdCheck(true);
}

void TfrmAbout::lbUpdClick() {
    // The underline set by styleAsLink in ShowUpdState is the only sign that an update was found.
    if (updateAnnounced()) openLink(m_check->updInfo.UpdPageURL);
}

void TfrmAbout::lbURLClick() {
    openLink(lbURL->text());
}

void TfrmAbout::openLink(const QString& url) {
    // On failure, the warning goes through the dialog service given to the window.
    if (!QDesktopServices::openUrl(QUrl(url)))
        core::dialogsOf(this).warning(
            QStringLiteral("Error open link.\nНе удалось открыть адрес %1.").arg(url));
}

void TfrmAbout::ShowUpdState(int status) {
    const update::UpdInfo& info = m_check->updInfo;
    switch (status) {
    case update::TUpdateCheck::Checking:
        lbChkUpd->setEnabled(false);
        // The "checked" date is replaced only when there has been an earlier check; otherwise the
        // label keeps its text.
        if (info.LastCheck.isValid()) lbChkDt->setText(QStringLiteral("выполняется проверка..."));
        break;
    case update::TUpdateCheck::Done: {
        lbChkUpd->setEnabled(true);
        const bool available = m_check->updateAvailable();
        // An available update gets the link look, which also turns on lbUpdClick. Otherwise the
        // label is plain bold text and clicks do nothing.
        if (available) {
            lbUpd->setText(QStringLiteral("Доступно обновление"));
            styleAsLink(lbUpd);
        } else {
            lbUpd->setText(QStringLiteral("Обновлений нет"));
            styleAsText(lbUpd, true);
        }
        // Emitted on every finished check, so the tool bar icon follows the latest result.
        emit updateIconChanged(available);
        // Empty when no check has ever completed.
        lbChkDt->setText(info.LastCheck.isValid()
                             ? QStringLiteral("проверено ") +
                                   QLocale().toString(info.LastCheck.toLocalTime(), QLocale::ShortFormat)
                             : QString());
        break;
    }
    // Any other status resets the group: the button is enabled, no update is shown and no date is
    // shown.
    default:
        lbChkUpd->setEnabled(true);
        lbUpd->setText(QStringLiteral("Обновлений нет"));
        styleAsText(lbUpd, true);
        lbChkDt->clear();
        break;
    }
}

} // namespace update
