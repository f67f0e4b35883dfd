#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// "Tryb projektora": every text of the window grows by the chosen factor (the application's
// font, the editors and the console, the tool bars' icons, panels with fonts of their own), and
// the views draw the turtle's lines wider. Kept in the user's settings file between starts.
class TProjectorMode : public QObject
{
    Q_OBJECT

public:
    // The mode as the settings file at settingsPath keeps it; the window owns it.
    TProjectorMode(QWidget* window, QString settingsPath);
    ~TProjectorMode() override;

    // The check item and the factor submenu, at the end of menu.
    void AddTo(QMenu* menu);

    bool IsOn() const { return FOn; }
    int Factor() const { return FFactor; }
    void SetOn(bool on);
    void SetFactor(int percent);

    QAction* acTrybProjektora = nullptr;
    QMenu* FactorMenu = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every widget of the window (and the window's balloons) to the current mode.
    void ApplyAll();
    void ApplyTo(QWidget* widget);
    void Save() const;

    QWidget* Window;
    QString SettingsPath;
    QFont NormalFont;
    bool FOn = false;
    int FFactor;
    // The factor the widgets were last brought to; 100 when normal.
    int Applied = 100;
};
