// A compact IPv4 address input: four number fields (0..255, no leading
// zeros) separated by dots. A dot, comma or Right at the end of a field, or
// a third digit, moves on to the next field; Backspace or Left at the start
// of a field moves back. GUI thread only.
#pragma once

#include <QFrame>
#include <QList>

class QLineEdit;

class IPCtrl : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kFieldCount = 4;

    explicit IPCtrl(QWidget *parent = nullptr);
    ~IPCtrl() override;

    // The dotted address, or "NULL" while a field is empty.
    QString text() const;
    void clear();
    void focusNextField(int index);
    void focusPreviousField(int index);
    QLineEdit *field(int index) const { return m_fields.value(index); }

signals:
    void signalTextChanged(QLineEdit *pEdit);

public slots:
    void slotTextChanged(QLineEdit *pEdit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> m_fields;
};
