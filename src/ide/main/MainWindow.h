#pragma once
#include <QMainWindow>

// The environment's main window.
class TTolmo3DMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TTolmo3DMainForm(QWidget* parent = nullptr);
};
