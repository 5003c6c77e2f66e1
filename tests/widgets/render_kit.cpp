// Renders every kit widget in its states to PNG files, for a reviewer's eye.
//     render_kit [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every widget renders).
#include "tests/support/TestHelpers.h"
#include "widgets/CircleLoadingProgressBar.h"
#include "widgets/IconHelper.h"
#include "widgets/KitFonts.h"
#include "widgets/LineEdit.h"
#include "widgets/MySlider.h"
#include "widgets/QAnimationStackedWidget.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"
#include "widgets/ZCombobox.h"
#include "widgets/ZEditLine.h"
#include "widgets/ZEditPlainText.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"
#include "widgets/ZSlider.h"
#include "widgets/ZWidget.h"
#include "widgets/ZWidgetButton.h"
#include "widgets/messageBox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>
#include <QVBoxLayout>

// Builds each kit widget off screen, sets it on a plain panel and hands it to one Renderer, which
// writes the picture and remembers any failure for the exit code. The render functions share that
// Renderer and the screen geometry faked through ScreenScale, which stays in force until it is set
// again. So each one that depends on scaling sets the geometry first, builds and scales its
// widgets, saves, and deletes the top widget with everything in it. Resources, font aliases and
// the English catalogue must be in place before the first widget is built.
static void registerResources()
{
    // The macro declares the generated initialiser where it is expanded, so it cannot stand inside
    // a namespace. That is why this function sits outside the unnamed one below.
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

struct Screen
{
    // Goes into the file name, so two rows with the same name would overwrite each other's
    // pictures.
    const char *name;
    QRect geometry;
};

// A row here yields four pictures: labels and buttons, tiles, the closed combo box and its open
// list. Four rows make sixteen files.
const Screen kScreens[] = {{"1366x768", QRect(0, 0, 1366, 768)},
                           {"1920x1080", QRect(0, 0, 1920, 1080)},
                           {"2560x1440", QRect(0, 0, 2560, 1440)},
                           {"3840x2160", QRect(0, 0, 3840, 2160)}};

// The selectors match by object name, so a tile must carry exactly this name to be styled, and its
// caption is left alone. The normal state has a transparent border of the same 3px, so checking a
// tile changes the colour and not the space inside.
const QString kTileSheet = QStringLiteral(
    "QWidget#widget_screen_mirror_body\n{\n\tbackground-color: #6D6D6D;\n\tborder-radius: 12px;\n"
    "\tborder:3px solid transparent;\n}\n\nQWidget#widget_screen_mirror_body:checked\n{\n"
    "\tdefault-checked:true;\n\tborder:3px solid #009EA1;\n}");

class Renderer
{
public:
    explicit Renderer(const QString &dir) : m_dir(dir) {}

    // Returns whether this one picture was written. Callers may ignore the result, since a failure
    // is also kept for failed().
    bool save(QWidget *widget, const QString &name)
    {
        // A widget that was never shown has not been polished, so its style sheet fonts would not
        // yet count in the layout that follows.
        widget->ensurePolished();
        if (QLayout *layout = widget->layout())
            layout->activate();
        const QPixmap pixmap = widget->grab();
        const QString path = QDir(m_dir).filePath(name + QStringLiteral(".png"));
        // The format follows from the .png suffix. A widget of empty size gives a null pixmap,
        // which counts as a failure without touching the disk.
        const bool ok = !pixmap.isNull() && pixmap.save(path);
        QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
        // Sticky: a later success does not clear an earlier failure.
        m_failed = m_failed || !ok;
        return ok;
    }
    // A text still showing a catalogue key ("str_...") means no catalogue
    // answered it.
    void checkTranslated(QWidget *widget, const QString &name)
    {
        // Searches at every depth, but only labels: an untranslated button text is not noticed
        // here. The loop goes on after a hit, so each bad label is reported.
        for (const QLabel *label : widget->findChildren<QLabel *>()) {
            if (label->text().contains(QLatin1String("str_"))) {
                QTextStream(stdout) << "FAILED " << name << ": untranslated " << label->text() << '\n';
                m_failed = true;
            }
        }
    }
    bool failed() const { return m_failed; }

private:
    QString m_dir;
    bool m_failed = false;
};

// A light panel that holds one row of widgets.
QWidget *panel(QWidget *content, const QString &background = QStringLiteral("#F0F0F0"))
{
    // The caller owns the holder. The layout makes content its child, so deleting the holder
    // deletes content too.
    QWidget *holder = new QWidget;
    holder->setObjectName(QStringLiteral("panel"));
    // The name selector keeps the background from spreading to the child widgets.
    holder->setStyleSheet(QStringLiteral("QWidget#panel{background:%1;}").arg(background));
    QHBoxLayout *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    return holder;
}

void renderLabelsAndButtons(Renderer &r)
{
    for (const Screen &s : kScreens) {
        // Must come before screenScaleFactor() below, which is read for this faked screen.
        ScreenScale::setScreensForTest({s.geometry});
        QWidget *row = new QWidget;
        QHBoxLayout *layout = new QHBoxLayout(row);
        ZLabel *label = new ZLabel;
        label->setText(QStringLiteral("投屏 Cast 14px"));
        label->setStyleSheet(
            QStringLiteral("font-size: 14px;\nfont-family: Microsoft YaHei;\nfont-weight: 400;\ncolor: black;"));
        layout->addWidget(label);
        ZPushButton *designer = new ZPushButton;
        designer->setObjectName(QStringLiteral("pushButton_start_mirror"));
        designer->setText(QStringLiteral("开始投屏 Start"));
        designer->setStyleSheet(QStringLiteral(
            "QPushButton#pushButton_start_mirror{\n\tfont-size: 18px;\n\tborder-radius: 8px;\n"
            "\tbackground: #009EA1;\n\tcolor: white;\n\tpadding: 6px 14px;\n}\n"
            "QPushButton#pushButton_start_mirror:hover{\n\tborder-radius: 8px;\n}"));
        layout->addWidget(designer);
        ZPushButton *plain = new ZPushButton;
        plain->setText(QStringLiteral("默认 Default"));
        plain->setStyleSheet(QStringLiteral("font-size: 16px;"));
        layout->addWidget(plain);
        QWidget *holder = panel(row);
        // The scaler is given only the holder, so the row has to be inside it by now.
        const float factor = screenScaleFactor();
        uiScalerInstance()->scaleLabelFonts(holder, factor);
        uiScalerInstance()->scalePushButtonFonts(holder, factor);
        // Both calls follow the scaling pass, so they work on the button as the scaler left it.
        plain->recordStyle();
        plain->applyDefaultStyle();
        r.save(holder, QStringLiteral("label_buttons_%1").arg(QLatin1String(s.name)));
        delete holder;
    }
}

void renderWidgetButtons(Renderer &r)
{
    for (const Screen &s : kScreens) {
        ScreenScale::setScreensForTest({s.geometry});
        QWidget *row = new QWidget;
        QHBoxLayout *layout = new QHBoxLayout(row);
        const float f = screenScaleFactor();
        for (bool checked : {true, false}) {
            ZWidgetButton *tile = new ZWidgetButton;
            tile->setObjectName(QStringLiteral("widget_screen_mirror_body"));
            tile->setStyleSheet(kTileSheet);
            // The casts cut the fraction off: at a factor of 0.7114583, 160 gives 113.8 and
            // becomes 113, and 100 becomes 71.
            tile->setFixedSize(int(160 * f), int(100 * f));
            QVBoxLayout *inner = new QVBoxLayout(tile);
            QLabel *caption = new QLabel(checked ? QStringLiteral("checked") : QStringLiteral("normal"));
            caption->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
            caption->setAlignment(Qt::AlignCenter);
            inner->addWidget(caption);
            tile->grab(); // first paint parses the sheet
            // The state is set after the throwaway paint, so the saved picture shows a tile that
            // changed state with its sheet already parsed.
            tile->setChecked(checked);
            layout->addWidget(tile);
        }
        QWidget *holder = panel(row);
        r.save(holder, QStringLiteral("widget_button_%1").arg(QLatin1String(s.name)));
        delete holder;
    }
}

void renderComboBoxes(Renderer &r)
{
    for (const Screen &s : kScreens) {
        ScreenScale::setScreensForTest({s.geometry});
        ZWidget *holder = new ZWidget;
        holder->setObjectName(QStringLiteral("panel"));
        holder->setStyleSheet(QStringLiteral("QWidget#panel{background:#F0F0F0;}"));
        QHBoxLayout *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(12, 12, 12, 12);
        ZCombobox *box = new ZCombobox(holder);
        box->setObjectName(QStringLiteral("box"));
        box->addItems({QStringLiteral("会议室 Room A"), QStringLiteral("Room B"), QStringLiteral("Room C")});
        box->setMinimumWidth(int(260 * screenScaleFactor()));
        layout->addWidget(box);
        // Needs the box to be a child of holder already, as holder is all the scaler gets.
        uiScalerInstance()->restyleAllComboBoxes(holder);
        r.save(holder, QStringLiteral("combobox_%1").arg(QLatin1String(s.name)));

        // The open pop-up list with its second item selected.
        holder->show();
        // The pop-up opens from a window on the screen, hence the show() before it, which the
        // closed picture did not need.
        box->showPopup();
        QListView *list = box->listView();
        list->setCurrentIndex(box->model()->index(1, 0));
        // Lets the pop-up handle its pending show, layout and selection events before it is
        // grabbed.
        QCoreApplication::processEvents();
        // The list sits in a pop-up window of its own, so that window is grabbed and not the
        // holder.
        r.save(list->window(), QStringLiteral("combobox_list_%1").arg(QLatin1String(s.name)));
        box->hidePopup();
        delete holder;
    }
}

void renderEditsAndSliders(Renderer &r)
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    QWidget *column = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(column);
    // The factors are passed to the scaler directly, one below, one at and one above 1, so one
    // picture compares all three. The faked screen does not choose them.
    for (float f : {0.7114583f, 1.0f, 2.0f}) {
        ZEditLine *line = new ZEditLine;
        line->setText(QStringLiteral("192.168.1.20  x%1").arg(double(f)));
        line->setStyleSheet(QStringLiteral("border:1px solid gray;font-size: 14px;color:#333333"));
        layout->addWidget(line);
        ZEditPlainText *text = new ZEditPlainText;
        text->setPlainText(QStringLiteral("多行文本 plain text x%1").arg(double(f)));
        text->setStyleSheet(QStringLiteral("font-size: 12px;border-radius:6px;border:1px solid gray"));
        text->setFixedHeight(int(60 * f));
        layout->addWidget(text);
        // A temporary parent that holds only this pair, so the factor does not reach the rows
        // scaled in earlier rounds.
        QWidget scope;
        line->setParent(&scope);
        text->setParent(&scope);
        uiScalerInstance()->scaleEditLineFonts(&scope, f);
        uiScalerInstance()->scalePlainTextFonts(&scope, f);
        // The pair must leave scope before the block ends, or scope would delete both as its
        // children. Moving them out of column also took them out of its layout, so they are added
        // again below.
        line->setParent(column);
        text->setParent(column);
        layout->addWidget(line);
        layout->addWidget(text);
    }
    // Both ends of the range and a value between them; only the full slider gets a colour of its
    // own.
    for (int value : {0, 40, 100}) {
        ZSlider *slider = new ZSlider;
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(value);
        if (value == 100)
            slider->setColor(QStringLiteral("009EA1"));
        // Applied last, once the value and any colour are set.
        slider->applyStyle();
        layout->addWidget(slider);
    }
    MySlider *volume = new MySlider;
    volume->setOrientation(Qt::Horizontal);
    volume->setRange(0, 100);
    volume->setValue(65);
    layout->addWidget(volume);
    // The height is taken once all rows are in, so none is squeezed; only the width is fixed.
    column->resize(420, column->sizeHint().height());
    QWidget *holder = panel(column);
    r.save(holder, QStringLiteral("edits_sliders"));
    delete holder;
}

void renderStack(Renderer &r)
{
    QAnimationStackedWidget stack;
    for (const char *colour : {"#2D7CF6", "#009EA1", "#DC4B29"}) {
        QLabel *page = new QLabel(QString::fromLatin1(colour));
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(QStringLiteral("background:%1;color:white;font-size:24px;").arg(QLatin1String(colour)));
        stack.addWidget(page);
    }
    stack.resize(360, 160);
    r.save(&stack, QStringLiteral("stack_page0"));
    stack.next();
    // Paused so that the clock cannot move the pages. The two positions are fed in by hand, which
    // gives the same pictures on every run.
    stack.animation()->pause();
    stack.valueChanged_slot(QVariant(240));
    r.save(&stack, QStringLiteral("stack_sliding_a"));
    stack.valueChanged_slot(QVariant(90));
    r.save(&stack, QStringLiteral("stack_sliding_b"));
    // An animation stopped before its end emits no finished signal, so the closing step is called
    // by hand before the last picture.
    stack.animation()->stop();
    stack.animationFinished();
    r.save(&stack, QStringLiteral("stack_page1"));
}

void renderSmallWidgets(Renderer &r)
{
    messageBox *box = new messageBox;
    // Filled before the check, so these texts are tested for leftover keys as well.
    box->fillVersionTexts();
    r.checkTranslated(box, QStringLiteral("message_box"));
    r.save(box, QStringLiteral("message_box"));
    delete box;

    IconHelper *icons = new IconHelper;
    QWidget *row = new QWidget;
    QHBoxLayout *layout = new QHBoxLayout(row);
    // These code points lie in Unicode's private use area, so they show a picture only in a font
    // that defines them, which applyIcon has to provide.
    for (ushort glyph : {0xF015, 0xF00D, 0xF011, 0xF108, 0xF028, 0xF013}) {
        QLabel *label = new QLabel;
        icons->applyIcon(label, QChar(glyph), 20);
        layout->addWidget(label);
    }
    QPushButton *button = new QPushButton;
    icons->applyIcon(button, QChar(0xF04B), 14);
    layout->addWidget(button);
    QWidget *holder = panel(row);
    r.save(holder, QStringLiteral("icon_font"));
    delete holder;
    delete icons;

    LineEdit *keys = new LineEdit;
    keys->setText(QStringLiteral("Ctrl+E"));
    keys->setFixedWidth(200);
    // holder is used again for each widget; the earlier panel is already deleted by then.
    holder = panel(keys);
    r.save(holder, QStringLiteral("key_line_edit"));
    delete holder;

    CircleLoadingProgressBar *loading = new CircleLoadingProgressBar;
    loading->setFixedSize(360, 80);
    holder = panel(loading, QStringLiteral("#2B2B2B"));
    r.save(holder, QStringLiteral("loading"));
    delete holder;
}

} // namespace

int main(int argc, char **argv)
{
    registerResources();
    QApplication app(argc, argv);
    // Qt's font database needs the application object, so this cannot move above it.
    KitFonts::installAliases();
    // The pictures show the texts a user of the English catalogue sees.
    QTranslator english;
    // The catalogue comes from the registered resources. Without it the label check would report
    // keys, so the run ends here rather than write misleading pictures.
    if (!english.load(QStringLiteral(":/lang/en.qm")) || !QCoreApplication::installTranslator(&english)) {
        std::fprintf(stderr, "render_kit: cannot load the English catalogue\n");
        return 1;
    }

    // Declared before the renderer and alive until main returns, so the folder outlasts every
    // save.
    QTemporaryDir temporary;
    const QString dir = testhelpers::galleryFolder(argc, argv, temporary);
    if (dir.isEmpty())
        return 1;

    Renderer r(dir);
    renderLabelsAndButtons(r);
    renderWidgetButtons(r);
    renderComboBoxes(r);
    renderEditsAndSliders(r);
    renderStack(r);
    renderSmallWidgets(r);
    // An empty list withdraws the faked screen once the last picture is written.
    ScreenScale::setScreensForTest({});
    // One failed picture or untranslated label makes the exit code 1, but the remaining pictures
    // are still attempted.
    return r.failed() ? 1 : 0;
}
