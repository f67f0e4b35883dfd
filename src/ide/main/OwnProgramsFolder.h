#pragma once

#include <QString>

// The pupil's own folder for programs ("Tolmo" in the documents folder): where a program is saved
// when its own folder takes no files, and where the exports of such a program are offered.
QString OwnProgramsFolder();
