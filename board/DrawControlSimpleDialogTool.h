// The older board's colour and size picker: a dark panel that unfolds upward
// from the control strip (DrawControlSimpleDialog) when its pen button is
// pressed, with a row of eight colours and a row of five pen widths. It
// reports choices to the strip. GUI thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>

class QButtonGroup;
class QPropertyAnimation;
class QPushButton;

class DrawControlSimpleDialogTool : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDefaultAnimationMs = 300;

    // The colour buttons' ids are indexes into the colour list; the size
    // buttons' ids are the pen widths.
    static QList<QColor> paletteColors();
    static QList<int> penWidths();

    explicit DrawControlSimpleDialogTool(QWidget *parent = nullptr);
    ~DrawControlSimpleDialogTool() override;

    QSize foldedSize() const { return m_foldedSize; }
    QSize unfoldedSize() const { return m_unfoldedSize; }
    int unfoldedHeight() const { return m_unfoldedHeight; }
    void setAnimationDuration(int ms) { m_animationMs = ms; }

    QPushButton *colorButton(int id) const;
    QPushButton *sizeButton(int width) const;
    QButtonGroup *colorGroup() const { return m_colorGroup.get(); }
    QButtonGroup *sizeGroup() const { return m_sizeGroup.get(); }

    void reject() override {}

signals:
    // The colour's name is "#" and six lower-case hexadecimal digits.
    void colorJudge(int id, QString name);
    void sizeJudge(int width);

public slots:
    // Unfolds above `stripPos` (the strip's position), or folds back onto it
    // when unfolded.
    void Animation(QPoint stripPos);
    // Follows the strip so that the picker's bottom row lies on its top row.
    void moveToPos(QPoint stripPos);
    void ColorButtonJudge(int id);
    void SizeButtonJudge(int id);

private:
    void buildForm();
    void animateGeometry(const QRect &from, const QRect &to, bool folding);

    QSize m_foldedSize;
    QSize m_unfoldedSize;
    int m_unfoldedHeight = 0;
    QList<QColor> m_colors;
    std::unique_ptr<QButtonGroup> m_colorGroup;
    std::unique_ptr<QButtonGroup> m_sizeGroup;
    QWidget *m_panel = nullptr;
    int m_animationMs = kDefaultAnimationMs;
    QPointer<QPropertyAnimation> m_animation;
};
