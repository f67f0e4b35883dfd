#pragma once

#include <QDialog>
#include <QString>

#include "model3d/ModelFormat.h"
#include "model3d/PrintModel.h"
#include "model3d/PrintOptions.h"
#include "model3d/PrintScene.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTimer;
class TTextureList;
class TTolmoPathCache;

// "Eksportuj model 3D…": the format, the size of the longest side and the thicknesses of lines
// and plates, with a summary of the model those choices make, updated as they change.
class TModelExportDialog : public QDialog
{
    Q_OBJECT

public:
    TModelExportDialog(TPrintScene scene, QWidget* parent = nullptr);

    TModelFormat Format() const;
    TPrintOptions Options() const;
    // The model of the current choices.
    const TPrintModel& Model() const { return FModel; }

    QComboBox* cbFormat = nullptr;
    QDoubleSpinBox* seRozmiar = nullptr;
    QDoubleSpinBox* seLinia = nullptr;
    QDoubleSpinBox* sePlytka = nullptr;
    QLabel* lbPodsumowanie = nullptr;

    // Builds the model of the current choices and shows its summary.
    void Rebuild();

private:

    TPrintScene FScene;
    TPrintModel FModel;
    QTimer* FRebuild = nullptr;
};

// The whole export from the code window: refuses a drawing with nothing to print, asks for the
// options, then for the file name (adding the format's extension), writes the model and tells
// how it went.
void ExportPrintModel(QWidget* parent, TTolmoPathCache& cache, const TTextureList& textures);
