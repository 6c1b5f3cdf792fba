#include "filedialogtexts.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// Folders and drives are named by the provider; files by their MIME type, whose comment is already in
// the program's language.
class RussianIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Диск");
        if (info.isDir()) return QStringLiteral("Папка");
        return QFileIconProvider::type(info);
    }
};

// Sizes and dates as the program writes them (its default locale), not as the system's language does.
class RussianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

namespace core {

void showRussianFileTexts(QFileDialog& dialog) {
    // The dialog does not own its icon provider: this one lives as long as the program.
    static RussianIconProvider provider;
    dialog.setIconProvider(&provider);
    dialog.setProxyModel(new RussianColumns(&dialog));
}

} // namespace core
