#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own windows (file and print dialogs, standard buttons) speak Polish like the rest of the
// environment. Loads Qt's Polish texts from the system's translation folder and installs them in
// app, which owns them; nullptr when they are not installed (the dialogs then stay English).
QTranslator* InstallPolishQtTexts(QCoreApplication& app);
