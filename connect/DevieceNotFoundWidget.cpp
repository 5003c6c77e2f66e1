/*
 * Builds the searching page and turns what the user does in its one input into calls on the
 * connect helper. Each text change is first upper-cased and then passed on as the history filter;
 * gaining focus opens the history and losing it closes it. The button, Return and a history click
 * end in the same submit slot, which refuses empty text and does nothing while the helper is busy.
 * Separately, show, hide and expose events meet in one function that starts, pauses or resumes the
 * movie.
 */
#include "connect/DevieceNotFoundWidget.h"

#include "app/QsLog.h"
#include "widgets/CardForm.h"
#include "connect/ConnectServerHelper.h"
#include "widgets/MyLineEdit.h"
#include "widgets/CachedMovieLabel.h"
#include "widgets/KitFonts.h"
#include "widgets/UiScaler.h"

#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QWindow>

namespace {
// The row weights in the constructor add up to this width, as in 340 + 180 + 340, and the page
// column's weights add up to the height. Each weight can therefore be read as design pixels; a
// change to one needs an opposite change to a neighbour to keep the others in place.
constexpr int kDesignWidth = 860;
constexpr int kDesignHeight = 590;
// Letters, digits and dots: an address (at most 15 characters) or a code.
const char kInputPattern[] = "^[A-Za-z0-9.]{0,15}";

// The name must equal the one after "#" in the style, or none of its rules apply to the button. An
// expanding policy with no minimum size leaves the button's size to the layout's stretch factors,
// so it shrinks and grows with the page.
QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &style)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setStyleSheet(style);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(0, 0);
    return button;
}
} // namespace

DevieceNotFoundWidget::DevieceNotFoundWidget(QWidget *parent)
    : QWidget(parent)
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DevieceNotFoundWidget"));
    resize(kDesignWidth, kDesignHeight);
    setFocusPolicy(Qt::ClickFocus);
    QFont pageFont = font();
    pageFont.setFamily(QString::fromUtf8(KitFonts::uiFamily()));
    setFont(pageFont);

    m_expansion = pictureButton(this, QStringLiteral("btn_expansion"),
                                QStringLiteral("QPushButton#btn_expansion{color:#999999;"
                                               "border-image:url(:/res/ui/devices_expansion_btn_normal.png);}"
                                               "QPushButton#btn_expansion:hover{border-image:url(:/res/ui/devices_expansion_btn_pressed.png);}"
                                               "QPushButton#btn_expansion:checked{border-image:url(:/res/ui/devices_expansion_btn_check_normal.png);}"
                                               "QPushButton#btn_expansion:checked:hover{border-image:url(:/res/ui/devices_expansion_btn_check_pressed.png);}"));
    // The ":checked" rules of the style above take effect only on a checkable button.
    m_expansion->setCheckable(true);
    m_expansion->setText(tr("History"));
    QFont small = m_expansion->font();
    small.setPointSize(8);
    m_expansion->setFont(small);

    // The radar turns 16 times a second: its frames are kept with the
    // card behind them, so a turn repaints only the picture.
    m_gif = new CachedMovieLabel(this);
    m_gif->setObjectName(QStringLiteral("label_find_device_gif"));
    m_gif->setScaledContents(true);
    m_gif->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_gif->setMinimumSize(0, 0);

    m_sameNet = CardForm::label(this, QStringLiteral("label_connect_same_net"), QStringLiteral("color:#666666;"));
    m_sameNet->setText(tr("str_connect_same_net"));
    m_currentNet = CardForm::label(this, QStringLiteral("label_current_net"), QStringLiteral("color:#9A9A9A;"));

    m_help = pictureButton(this, QStringLiteral("btn_help"),
                           QStringLiteral("QPushButton#btn_help{background:transparent;border:none;"
                                          "image:url(:/res/ui/main_setting_support_bg.png);}"));
    m_helpText = pictureButton(this, QStringLiteral("btn_help_text"),
                               QStringLiteral("QPushButton#btn_help_text{background:transparent;border:none;color:#666666;}"));
    m_helpText->setText(tr("Screening guide"));
    QWidget *helpRow = CardForm::row(this, QStringLiteral("widget_3"), {nullptr, m_help, m_helpText, nullptr},
                                     {380, 34, 66, 380});
    helpRow->setLayoutDirection(Qt::LeftToRight);

    m_pincode = new QWidget(this);
    m_pincode->setObjectName(QStringLiteral("widget_pincode"));
    // A plain QWidget does not draw a style sheet border by itself; without this attribute the
    // line under the input would be missing.
    m_pincode->setAttribute(Qt::WA_StyledBackground);
    m_pincode->setStyleSheet(QStringLiteral("QWidget#widget_pincode{\n    border-bottom: 1px solid #E1E1E1;\n}"));
    m_pincode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_input = new MyLineEdit(m_pincode);
    m_input->setObjectName(QStringLiteral("lineEdit_pincode"));
    m_input->setStyleSheet(QStringLiteral("QLineEdit#lineEdit_pincode{border:none;color:#666666;background:transparent;}"));
    m_input->setAlignment(Qt::AlignCenter);
    // Typing stops earlier, at the 15 characters the validator set further down accepts.
    m_input->setMaxLength(16);
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont inputFont = m_input->font();
    inputFont.setPointSize(10);
    m_input->setFont(inputFont);
    m_enter = pictureButton(m_pincode, QStringLiteral("btn_enter"),
                            QStringLiteral("QPushButton#btn_enter{background:transparent;border-radius:0px;"
                                           "border-image:url(:/res/ui/main_landing_btn_normal.png);}"
                                           "QPushButton#btn_enter:hover{border-image:url(:/res/ui/main_landing_btn_pressed.png);}"));
    auto *pincodeLayout = new QHBoxLayout(m_pincode);
    pincodeLayout->setObjectName(QStringLiteral("horizontalLayout_8"));
    // The free pixel at the bottom keeps the input and the button off the border line.
    pincodeLayout->setContentsMargins(0, 0, 0, 1);
    pincodeLayout->setSpacing(0);
    pincodeLayout->addWidget(m_input);
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->setObjectName(QStringLiteral("verticalLayout_5"));
    CardForm::column(buttonColumn, {nullptr, m_enter, nullptr}, {6, 30, 6});
    pincodeLayout->addLayout(buttonColumn);
    // 254 + 30 gives the 284 that the page's row reserves for this box, and the 6 + 30 + 6 of the
    // button column gives its height of 42, so the button comes out at 30 by 30 in design pixels.
    pincodeLayout->setStretch(0, 254);
    pincodeLayout->setStretch(1, 30);

    m_empty = CardForm::label(this, QStringLiteral("label_empty"), QStringLiteral("color:red;"));
    m_empty->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_empty->setText(tr("Input cannot be empty!"));
    auto *emptyRow = CardForm::row(this, QStringLiteral("widget_6"), {m_empty}, {1});
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_5"));

    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout"));
    // Widgets and weights are matched by position, 13 of each, and a nullptr entry takes a weight
    // without a widget. Adding or removing an entry means changing both lists and keeping the sum
    // at 590.
    CardForm::column(page,
                     {CardForm::row(this, QStringLiteral("widget_2"), {nullptr, m_expansion, nullptr}, {340, 180, 340}),
                      nullptr,
                      CardForm::row(this, QStringLiteral("widget"), {nullptr, m_gif, nullptr}, {355, 150, 355}),
                      nullptr, m_sameNet, m_currentNet, nullptr, helpRow, nullptr,
                      CardForm::row(this, QStringLiteral("widget_4"), {nullptr, m_pincode, nullptr}, {288, 284, 288}),
                      emptyRow, bottom, nullptr},
                     {34, 86, 95, 68, 39, 34, 40, 34, 35, 42, 32, 40, 11});

    m_movie = new QMovie(QStringLiteral(":/res/ui/main_finding.gif"), QByteArray(), this);
    // Decoded frames are kept, so the loop is decoded once instead of on each pass, at the cost of
    // the memory for the frames.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_gif->setMovie(m_movie);
    m_input->setPlaceholderText(tr("str_input_ip_pincode"));
    m_input->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kInputPattern)), m_input));
    m_empty->hide();
    m_help->hide();
    m_helpText->hide();

    connect(m_input, &MyLineEdit::focusChangeSignal, this, &DevieceNotFoundWidget::lineEditFocusChangeEvent);
    connect(m_input, &QLineEdit::textChanged, this, &DevieceNotFoundWidget::textChangeEvent);
    connect(m_enter, &QPushButton::clicked, this, &DevieceNotFoundWidget::on_btn_enter_clicked);
}

DevieceNotFoundWidget::~DevieceNotFoundWidget()
{
    // The input loses focus while QWidget's destructor removes it; by then
    // this page is no longer whole and must not hear of it.
    disconnect(m_input, nullptr, this, nullptr);
    // The pointer is null if the window went first; otherwise the filter comes off while this
    // object still exists as a page.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

ConnectServerHelper *DevieceNotFoundWidget::helper() const
{
    // The stored pointer clears itself when a helper set from outside is destroyed, and the page
    // then falls back to the process-wide one. For that reason the helper is looked up on each use
    // and not cached.
    return m_helper ? m_helper.data() : ConnectServerHelper::getInstance();
}

void DevieceNotFoundWidget::setScale(float factor)
{
    m_scale = factor;
    // Sizes are cut to whole pixels: a factor of 1.25 gives 1075 x 737, from 737.5. Fonts follow
    // the same rule, so the 18-pixel hint becomes 22.
    resize(int(kDesignWidth * factor), int(kDesignHeight * factor));
    const UiScaler *scaler = uiScalerInstance();
    scaler->setWidgetFontPixelSize(m_sameNet, int(factor * 18), QFont::Normal);
    scaler->setWidgetFontPixelSize(m_currentNet, int(factor * 16), QFont::Normal);
    scaler->setWidgetFontPixelSize(m_input, int(factor * 16), QFont::Normal);
    scaler->setWidgetFontPixelSize(m_helpText, int(factor * 16), QFont::Normal);
    scaler->setWidgetFontPixelSize(m_empty, int(factor * 15), QFont::Normal);
    scaler->fitPlaceholder(m_input);
    m_expansion->hide();
}

void DevieceNotFoundWidget::enterText(const QString &text)
{
    // setText runs textChangeEvent before it returns, so the submit below already reads the
    // upper-case form: "abcd1234" is handed on as "ABCD1234".
    m_input->setText(text);
    on_btn_enter_clicked();
}

void DevieceNotFoundWidget::clearInput()
{
    m_input->clear();
    // Clearing the text does not remove the message, because textChangeEvent hides it only for
    // text that is not empty.
    m_empty->hide();
}

void DevieceNotFoundWidget::setInputFocus()
{
    m_input->setFocus(Qt::OtherFocusReason);
}

void DevieceNotFoundWidget::setNetworkState(bool networkAvailable)
{
    if (networkAvailable) {
        m_input->clear();
        m_empty->hide();
        m_sameNet->show();
        // Showing or hiding this box takes the input and its arrow button along, as both are its
        // children.
        m_pincode->show();
        m_currentNet->setStyleSheet(QStringLiteral("color:#9A9A9A;"));
    } else {
        m_sameNet->hide();
        m_pincode->hide();
        m_currentNet->setStyleSheet(QStringLiteral("color:red;"));
    }
}

void DevieceNotFoundWidget::setCurrentNet(const QString &name)
{
    m_currentNet->setText(name);
}

void DevieceNotFoundWidget::on_btn_enter_clicked()
{
    const QString text = m_input->text();
    if (text.isEmpty()) {
        m_empty->show();
        return;
    }
    // The busy check comes before the focus is touched, so a submit during a running attempt
    // leaves text, focus and history list as they were.
    ConnectServerHelper *connectHelper = helper();
    if (connectHelper->busy())
        return;
    // Leaving the input closes the history drop-down.
    m_input->clearFocus();
    connectHelper->on_btn_enter_clicked(text, false);
}

void DevieceNotFoundWidget::textChangeEvent(QString name)
{
    if (!name.isEmpty())
        m_empty->hide();
    const QString upper = name.toUpper();
    if (upper != name) {
        // Typing "ab1" leads to setText("AB1"), and the nested call finds nothing left to change
        // and asks for the history. The return keeps this outer call from asking a second time
        // with the old text.
        m_input->setText(upper); // raises textChanged again with the final text
        return;
    }
    helper()->showIPConnectHistory(name);
}

void DevieceNotFoundWidget::lineEditFocusChangeEvent(bool focused)
{
    QLOG_DEBUG() << "DevieceNotFoundWidget::lineEditFocusChangeEvent" << "::" << (focused ? "true" : "false");
    if (focused) {
        helper()->showIPConnectHistory(m_input->text());
        // The message about empty input goes away as soon as the user comes back to the field,
        // before anything is typed.
        m_empty->hide();
    } else {
        helper()->hideIPConnectHistory();
    }
}

void DevieceNotFoundWidget::keyPressEvent(QKeyEvent *event)
{
    // Only Return in the input submits; the keypad's Enter does not. Keys
    // that reach the page go no further up.
    if (event->key() != Qt::Key_Return || !m_input->hasFocus())
        return;
    qDebug() << "keycode:" << event->key();
    on_btn_enter_clicked();
    // An empty input was not submitted and only raised the message. Moving the focus to the button
    // closes the history list, while the message stays, since losing focus does not hide it.
    if (m_input->text().isEmpty())
        m_enter->setFocus();
}

void DevieceNotFoundWidget::updateAnimation(bool shown)
{
    // There is no window handle until the native window exists, and it changes when the page moves
    // to another top-level window. The filter is moved over on each call, so only the current
    // window is watched.
    QWindow *handle = window()->windowHandle();
    if (handle != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    // A minimised window hides the page spontaneously: it stays "visible".
    const bool wanted = shown && isVisible() && !window()->isMinimized() && (!handle || handle->isExposed());
    // A running movie is paused, not stopped, so it resumes at the frame it had reached. Repeated
    // calls in the same state change nothing, which matters because one window can send many
    // expose events.
    if (!wanted) {
        if (m_movie->state() == QMovie::Running)
            m_movie->setPaused(true);
    } else if (m_movie->state() == QMovie::Paused) {
        m_movie->setPaused(false);
    } else if (m_movie->state() == QMovie::NotRunning) {
        m_movie->start();
    }
}

bool DevieceNotFoundWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The window's exposed state is already the new one when its event comes.
    if (watched == m_watchedWindow && event->type() == QEvent::Expose)
        updateAnimation(true);
    return QWidget::eventFilter(watched, event);
}

void DevieceNotFoundWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation(true);
}

void DevieceNotFoundWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The argument has to be false: after a spontaneous hide isVisible still returns true, and the
    // movie would go on.
    updateAnimation(false);
}
