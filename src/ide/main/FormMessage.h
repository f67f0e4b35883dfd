#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The modal dialog "Informacja": one of three pictures, a centred wrapped text and "&Ok".
class TFormMessage : public QDialog
{
    Q_OBJECT

public:
    // kind: 0 information, 1 error, 2 success; any other number shows information.
    TFormMessage(const QString& text, int kind, QWidget* parent = nullptr);

    int Kind() const { return kind_; }
    QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int kind_ = 0;
    QLabel* picture_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};
