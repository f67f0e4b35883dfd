#pragma once

#include <QDialog>

// What the pupil answered when asked about unsaved changes.
enum class TSaveAnswer
{
    Save,    // "&Zapisz": save, then go on
    Discard, // "&Nie zapisuj": go on and let the changes go
    Cancel,  // "&Anuluj", Escape or the window's close button: do nothing
};

// The modal dialog "Pytanie" asked before something with unsaved changes is closed: an
// information picture, the text, and "&Zapisz" (the default), "&Nie zapisuj", "&Anuluj".
class TFormSaveQuestion : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSaveQuestion(const QString& text, QWidget* parent = nullptr);

    TSaveAnswer Answer() const { return FAnswer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSaveAnswer FAnswer = TSaveAnswer::Cancel;
};
