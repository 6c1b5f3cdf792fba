/*
 * The settings window lays out three labelled edits and a preview label by hand, binds the counter
 * edit to the DocCntr field of the config data source, and refreshes the preview on every text
 * change. A show that is not spontaneous reloads the settings and fills the format and digit
 * edits, and done() writes them back after pushing a counter still being typed into its row.
 * showNextNumber reads the three edits, checks the counter and the resulting length, then asks the
 * config area which number will really be drawn and how many taken numbers are skipped.
 */
#include "frm_cfg.h"

#include "controls/dbedit.h"
#include "core/settingsstore.h"
#include "core/windowdialogs.h"
#include "data/dm.h"
#include "rules/receiptnumber.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace {

constexpr int kClientWidth = 296;
constexpr int kClientHeight = 148;
constexpr int kMargin = 8;
constexpr int kRowTop = 12;
constexpr int kRowStep = 32;
constexpr int kEditHeight = 23;

} // namespace

namespace settings {

TfrmCfg::TfrmCfg(data::TDM& dm, const core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dm(dm) {
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmCfg"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFixedSize(kClientWidth, kClientHeight);

    // Each row: the label on the left, the edit right-aligned with the others.
    int row = 0;
    // Rows go down by kRowStep from kRowTop; each edit ends kMargin from the right edge and its
    // label fills the space to its left less 4 pixels. Example: width 102 puts the edit at x 186
    // and gives the label width 174 at x 8.
    auto place = [this, &row](QLabel* label, QWidget* edit, int width) {
        const int top = kRowTop + row++ * kRowStep;
        const int left = kClientWidth - kMargin - width;
        edit->setGeometry(left, top, width, kEditHeight);
        label->setGeometry(kMargin, top, left - kMargin - 4, kEditHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setBuddy(edit);
    };

    lbNextDocN = new QLabel(QStringLiteral("Номер следующей квитанции:"), this);
    lbNextDocN->setObjectName(QStringLiteral("lbNextDocN"));
    edNextDocN = new controls::TDBEdit(this);
    edNextDocN->setObjectName(QStringLiteral("edNextDocN"));
    place(lbNextDocN, edNextDocN, 102);

    lbDocNFmt = new QLabel(QStringLiteral("Формат номера:"), this);
    lbDocNFmt->setObjectName(QStringLiteral("lbDocNFmt"));
    edDocNFmt = new QLineEdit(this);
    edDocNFmt->setObjectName(QStringLiteral("edDocNFmt"));
    place(lbDocNFmt, edDocNFmt, 182);

    lbDocNCharCnt = new QLabel(QStringLiteral("Количество цифр номера:"), this);
    lbDocNCharCnt->setObjectName(QStringLiteral("lbDocNCharCnt"));
    edDocNCharCnt = new QLineEdit(this);
    edDocNCharCnt->setObjectName(QStringLiteral("edDocNCharCnt"));
    place(lbDocNCharCnt, edDocNCharCnt, 76);

    lbNextNumber = new QLabel(this);
    lbNextNumber->setObjectName(QStringLiteral("lbNextNumber"));
    lbNextNumber->setWordWrap(true);
    lbNextNumber->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts 4 pixels above the fourth row and takes the rest of the height: row 3 gives top 12 +
    // 96 − 4 = 104 and height 148 − 104 − 4 = 40.
    const int top = kRowTop + row * kRowStep - 4;
    lbNextNumber->setGeometry(kMargin, top, kClientWidth - 2 * kMargin, kClientHeight - top - 4);

    edNextDocN->setDataField(QStringLiteral("DocCntr"));
    edNextDocN->setDataSource(&m_dm.config.dsCfg);
    // The counter edit is cast to QLineEdit so all three edits share one textChanged hookup;
    // errors raised by the preview go through reportErrors instead of leaving the signal handler.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(edNextDocN), edDocNFmt, edDocNCharCnt})
        connect(edit, &QLineEdit::textChanged, this,
                [this] { core::reportErrors(this, [this] { showNextNumber(); }); });
}

void TfrmCfg::showNextNumber() {
    // Text changes that come while the window is hidden or the data module is not connected give
    // no preview.
    if (!isVisible() || !m_dm.isConnected()) return;
    bool ok = false;
    const QString counterText = edNextDocN->text().trimmed();
    // An empty counter is previewed as 1; a counter that is not a whole number stops with a
    // message.
    const qint64 counter = counterText.isEmpty() ? 1 : counterText.toLongLong(&ok);
    if (!counterText.isEmpty() && !ok) {
        lbNextNumber->setText(QStringLiteral("Номер следующей квитанции должен быть целым числом."));
        return;
    }
    // A digit count that is not a whole number falls back to the stored one, and to 4 when none is
    // stored.
    int digits = edDocNCharCnt->text().trimmed().toInt(&ok);
    if (!ok)
        digits = m_dm.config.settingsStore.readInteger(rules::NumberingSection, rules::NumberDigitsKey,
                                                       rules::DefaultNumberDigits);
    const QString format = edDocNFmt->text();
    // Example: "[YY]-[N]" with 4 digits and counter 1 gives 2 + 1 + 4 = 7 characters, far below
    // 255, so the preview goes on.
    if (const QString problem = rules::ReceiptNumberFitProblem(format, digits, counter); !problem.isEmpty()) {
        lbNextNumber->setText(problem);
        return;
    }
    // The config area decides which number will really be drawn and how many numbers already
    // carried by orders are passed over.
    const data::ConfigArea::NumberPreview next = m_dm.config.previewDocNumber(format, digits, counter);
    QString text = QStringLiteral("Следующая квитанция получит номер %1.").arg(next.number);
    // Today's year is used for both the first and the last skipped number.
    const int year = QDate::currentDate().year();
    const QString first = rules::FormatReceiptNumber(format, digits, counter, year);
    // Skipped numbers run from counter to next.counter − 1: with counter 5 and a drawn counter of
    // 8, numbers 5 to 7 are named.
    if (next.skipped == 1)
        text += QStringLiteral(" Номер %1 уже есть у квитанции и будет пропущен.").arg(first);
    else if (next.skipped > 1)
        text += QStringLiteral(" Номера с %1 по %2 уже есть у квитанций и будут пропущены.")
                    .arg(first, rules::FormatReceiptNumber(format, digits, next.counter - 1, year));
    lbNextNumber->setText(text);
}

void TfrmCfg::showEvent(QShowEvent* event) {
    // Centred on the owner window by QDialog; the values are read every time the window appears.
    if (!event->spontaneous()) core::reportErrors(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TfrmCfg::FormShow() {
    // Read afresh, so the counter and the formats are the database's current ones.
    m_dm.config.LoadSettings(true);
    const core::SettingsStore& store = m_dm.config.settingsStore;
    edDocNFmt->setText(
        store.readString(rules::NumberingSection, rules::NumberFormatKey, rules::DefaultNumberFormat));
    edDocNCharCnt->setText(QString::number(
        store.readInteger(rules::NumberingSection, rules::NumberDigitsKey, rules::DefaultNumberDigits)));
    // setText emits textChanged only when the text differs, so the preview is refreshed here
    // explicitly.
    showNextNumber();
}

void TfrmCfg::FormClose() {
    // A counter still being typed belongs to the row that is saved.
    edNextDocN->updateRecord();
    // Both texts are passed as typed; the digit count is not converted here.
    m_dm.config.saveNumberingSettings(edDocNFmt->text(), edDocNCharCnt->text());
}

void TfrmCfg::done(int result) {
    // Saves while the window is still visible, since FormClose is skipped for a window that is
    // already hidden, and only then lets QDialog::done close it.
    if (isVisible()) core::reportErrors(this, [this] { FormClose(); });
    QDialog::done(result);
}

} // namespace settings
