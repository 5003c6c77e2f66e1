// The older board's control strip: a dark frameless strip with a drag handle
// and the buttons pen, clear, save and hide, floating over the older board
// window (DrawWindow). The pen button unfolds the colour and size picker
// above it; dragging by the handle folds the strip to the handle and unfolds
// it again on release. Choices reach the owner window through signals.
// GUI thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSize>

class DrawControlSimpleDialogTool;
class QPropertyAnimation;
class QPushButton;

class DrawControlSimpleDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDefaultSizeAnimationMs = 200;

    // `owner` is the older board window; the strip is a floating child of it.
    explicit DrawControlSimpleDialog(QWidget *owner);
    ~DrawControlSimpleDialog() override;

    DrawControlSimpleDialogTool *picker() const { return m_picker; }
    QSize foldedSize() const { return m_foldedSize; }
    QSize normalSize() const { return m_normalSize; }
    // Tests shorten the strip's (200 ms) and the picker's (300 ms) animations.
    void setAnimationDurations(int sizeMs, int pickerMs);

    QPushButton *penButton() const { return m_btnPen; }
    QPushButton *clearButton() const { return m_btnClear; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *hideButton() const { return m_btnHide; }
    QPushButton *moveButton() const { return m_btnMove; }

    // Escape does not close the strip.
    void reject() override {}

signals:
    void StartAnimation(QPoint stripPos);
    void MoveSignal(QPoint stripPos);
    void SignalClear();
    void SignalColor(QColor color);
    void SignalValue(int width);
    void SignalClose();

public slots:
    void on_btn_pen_clicked();
    void on_btn_clear_clicked();
    void on_btn_save_clicked();
    void on_btn_hide_clicked();
    void SizeButtonJudge(int id);
    void ColorButtonJudge(int id, QString name);
    void AnimationResizeToMin();
    void AnimationResizeToNormal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();

    QWidget *m_owner = nullptr;
    QPoint m_dragOffset;
    DrawControlSimpleDialogTool *m_picker = nullptr;
    QSize m_foldedSize;
    QSize m_normalSize;
    QPropertyAnimation *m_sizeAnimation = nullptr;
    int m_sizeAnimationMs = kDefaultSizeAnimationMs;

    QWidget *m_context = nullptr;
    QWidget *m_handle = nullptr;
    QPushButton *m_btnPen = nullptr;
    QPushButton *m_btnClear = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnHide = nullptr;
    QPushButton *m_btnMove = nullptr;
};
