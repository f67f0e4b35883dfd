#pragma once

#include <QDialog>

class QLabel;

// The modal dialog "Pytanie": an information picture, a centred wrapped text, "&Nie" and
// "&Tak" ("&Tak" is the default). exec() gives Accepted exactly for "&Tak".
class TFormQuestion : public QDialog
{
    Q_OBJECT

public:
    explicit TFormQuestion(const QString& text, QWidget* parent = nullptr);

    QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* text_ = nullptr;
};
