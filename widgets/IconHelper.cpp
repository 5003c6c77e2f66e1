#include "widgets/IconHelper.h"

#include "app/QsLog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QStringList>

namespace {

const char *const kIconFontResource = ":/res/fontawesome-webfont.ttf";
// The family the font file carries; also what the system's copy is called.
const char *const kIconFontFamily = "FontAwesome";

} // namespace

IconHelper::IconHelper(QObject *parent) : QObject(QCoreApplication::instance())
{
    Q_UNUSED(parent);
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontResource));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        // Without the embedded file, an installed copy of the same family may still serve.
        QLOG_WARN() << "IconHelper: cannot load the icon font" << kIconFontResource;
        m_iconFont = QFont(QString::fromLatin1(kIconFontFamily));
    } else {
        m_iconFont = QFont(families.first());
    }
}

void IconHelper::applyIcon(QLabel *label, QChar glyph, int size)
{
    if (!label)
        return;
    m_iconFont.setPointSize(size);
    label->setFont(m_iconFont);
    label->setText(QString(glyph));
}

void IconHelper::applyIcon(QAbstractButton *button, QChar glyph, int size)
{
    if (!button)
        return;
    m_iconFont.setPointSize(size);
    button->setFont(m_iconFont);
    button->setText(QString(glyph));
}
